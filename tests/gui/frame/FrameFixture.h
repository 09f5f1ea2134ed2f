// A real main window over a real SQLite file, for the frame, editor and tab-control tests.
#pragma once

#include "app/BrenlowApp.h"
#include "app/Globals.h"
#include "app/MainFrame.h"
#include "db/ConnectionString.h"
#include "editor/SqlInputView.h"
#include "results/ShowResultView.h"

#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QProcess>
#include <QAbstractButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>
#include <string>

namespace frametest {

// The current directory moves to a temporary one ("ini.ini" lives there) holding an SQLite
// file with the table log(v, t); theApp's connection is opened on it.
class SqliteDatabase {
public:
    SqliteDatabase() : m_oldDir(QDir::currentPath()) {
        QDir::setCurrent(m_dir.path());
        m_path = m_dir.filePath(QStringLiteral("frame.sqlite")).toStdString();
        // The driver never creates a file: the sqlite3 tool makes it.
        QProcess make;
        make.start(QStringLiteral("sqlite3"), {QString::fromStdString(m_path), QStringLiteral("CREATE TABLE log(v INTEGER, t TEXT);")});
        if (!make.waitForFinished() || make.exitCode() != 0) qFatal("sqlite3 could not make the test database");
        theApp.m_pConnection = ado::Connection::Create();
        theApp.m_pConnection->Open(MakeAccessConnectionString(m_path));
    }
    ~SqliteDatabase() {
        g_pResultSet = nullptr;
        try {
            if (theApp.m_pConnection && theApp.m_pConnection->State() != ado::adStateClosed)
                theApp.m_pConnection->Close();
        } catch (const ado::AdoError&) {
        }
        theApp.m_pConnection = nullptr;
        QDir::setCurrent(m_oldDir);
    }

    static ado::RecordsetPtr Exec(const std::string& sql) {
        ado::CommandPtr command = ado::Command::Create();
        command->PutRefActiveConnection(theApp.m_pConnection);
        command->PutCommandText(sql);
        return command->Execute();
    }
    static long long Count(const std::string& table = "log") {
        const ado::RecordsetPtr rs = Exec("SELECT COUNT(*) FROM " + table);
        return std::stoll(ado::CellText(rs->GetCollect(0)));
    }
    const std::string& path() const { return m_path; }

private:
    QTemporaryDir m_dir;
    QString m_oldDir;
    std::string m_path;
};

// A shown, active main window.
inline std::unique_ptr<CMainFrame> MakeFrame() {
    auto frame = std::make_unique<CMainFrame>();
    frame->resize(1000, 700);
    frame->show();
    frame->activateWindow();
    if (!QTest::qWaitForWindowActive(frame.get())) qWarning("the main window did not become active");
    return frame;
}

// Lets posted events (the F5 releases) run.
inline void Settle() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

// Answers the next message box with `button`; returns its text through `text` if given.
inline void AnswerNextMessageBox(QMessageBox::StandardButton button, QString* text = nullptr) {
    QTimer::singleShot(0, [button, text] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        if (text) *text = box->text();
        box->button(button)->click();
    });
}

inline std::string Message(CMainFrame& frame) { return frame.GetResultView()->m_strMessage; }

}  // namespace frametest
