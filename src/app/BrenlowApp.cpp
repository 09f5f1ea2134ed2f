#include "app/BrenlowApp.h"

#include "app/MainFrame.h"
#include "db/DbTypeDlg.h"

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

    // Choose the database kind and log in. The dialog ends with Accepted only after a login
    // succeeded; cancelling it ends the program with no window (the exit step still runs).
    {
        CDbTypeDlg dbTypeDlg;
        if (dbTypeDlg.exec() != QDialog::Accepted) return false;
    }

    // The main window with its two views (the document's file argument is opened by the
    // document code). It is deleted when it closes; the last window closing ends the loop.
    auto* frame = new CMainFrame;
    frame->setAttribute(Qt::WA_DeleteOnClose);
    frame->show();
    frame->setWindowTitle(QStringLiteral("New File - Quorvex"));
    return true;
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
