#include "app/BrenlowApp.h"

#include <QApplication>

CBrenlowApp::CBrenlowApp() = default;

CBrenlowApp::~CBrenlowApp() {
    m_pConnection.Release();
}

bool CBrenlowApp::InitInstance() {
    // Profile settings of the toolkit live under the program's name; the program's own
    // settings are in "ini.ini".
    QCoreApplication::setOrganizationName(QStringLiteral("Quorvex"));
    QCoreApplication::setApplicationName(QStringLiteral("Quorvex"));

    // An empty connection object; a successful login replaces it.
    m_pConnection = ado::Connection::Create();

    // The database-kind dialog and the main window plug in here.
    return false;
}

int CBrenlowApp::ExitInstance() {
    if (m_pConnection) {
        try {
            if (m_pConnection->State() != ado::adStateClosed) m_pConnection->Close();
        } catch (const ado::AdoError&) {
            // A connection that fails to close at exit is dropped all the same.
        }
    }
    m_pConnection.Release();
    return 0;
}
