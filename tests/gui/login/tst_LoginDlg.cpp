// The four login dialogs: fields from their settings section, one attempt per press of "登录",
// the program's connection replaced only by a connection that opened, fields saved after every
// attempt, and saved passwords.
#include "LoginTestSupport.h"
#include "ModalDriver.h"

#include "app/BrenlowApp.h"
#include "app/Globals.h"
#include "db/AccessLoginDlg.h"
#include "db/ConnectionString.h"
#include "db/OracleLoginDlg.h"
#include "db/SqlServerLoginDlg.h"
#include "db/StoredPassword.h"
#include "db/SybaseLoginDlg.h"

#include <QCheckBox>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTest>

#include <map>

using namespace logintest;

using Fields = std::map<int, QString>;   // control number -> text
// Registers the map type so addColumn and QFETCH can carry it as a test data column.
Q_DECLARE_METATYPE(Fields)

namespace {

// The values travel as the int kind column, 0 to 3 in declaration order.
enum Kind { Oracle, Sybase, Access, SqlServer };

// Any value other than the first three, SqlServer included, produces a CSqlServerLoginDlg.
std::unique_ptr<CLoginDlg> MakeLogin(int kind) {
    switch (kind) {
    case Oracle: return std::make_unique<COracleLoginDlg>();
    case Sybase: return std::make_unique<CSybaseLoginDlg>();
    case Access: return std::make_unique<CAccessLoginDlg>();
    default: return std::make_unique<CSqlServerLoginDlg>();
    }
}

// Returns a marker text naming the control number when the edit is missing, so a failing QCOMPARE
// shows which control was absent.
QString EditText(QWidget* dialog, int id) {
    auto* edit = Control<QLineEdit>(dialog, id);
    return edit ? edit->text() : QStringLiteral("<no edit %1>").arg(id);
}

// The object names of the controls Tab visits, from the first one round to it again.
QStringList TabOrder(QWidget* dialog, const QString& first) {
    // Follows nextInFocusChain from the named widget until the chain comes back to it or ends.
    // Only enabled widgets that have a name and accept Tab focus are kept, so labels and unnamed
    // containers drop out. A control named first must exist.
    QStringList order;
    QWidget* start = dialog->findChild<QWidget*>(first);
    QWidget* w = start;
    do {
        if ((w->focusPolicy() & Qt::TabFocus) && !w->objectName().isEmpty() && w->isEnabled())
            order << w->objectName();
        w = w->nextInFocusChain();
    } while (w && w != start);
    return order;
}

// The message boxes a login attempt shows: title and text of each.
struct Shown {
    // Entry i of titles and entry i of texts belong to the i-th box shown.
    QStringList titles;
    QStringList texts;
};

// A step that notes the message box and presses its OK button.
std::function<void(QMessageBox*)> NoteAndConfirm(Shown& shown) {
    // Captures shown by reference, so the Shown object must outlive the driver's steps. Clicking
    // the box's Ok button ends its modal loop and hands control back to the dialog below it.
    return [&shown](QMessageBox* box) {
        shown.titles << box->windowTitle();
        shown.texts << box->text();
        QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
    };
}

bool IsProtected(const QString& stored, const QString& password) {
    // Three conditions must all hold: the prefix, a stored text that differs from the password,
    // and a decoding that gives the password back. A password stored unchanged therefore fails,
    // even if it begins with the prefix.
    return stored.startsWith(QStringLiteral("qv1:")) && stored != password &&
           QString::fromStdString(DecodeStoredPassword(stored.toStdString())) == password;
}

}  // namespace

class LoginDlgTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { UseTemporaryEnvironment(); }
    void init() {
        m_cwd = std::make_unique<TemporaryCurrentDir>();
        // Each test starts with marker values in the globals, so a check can tell whether a login
        // overwrote them.
        g_strDbType = "before";
        g_strServerName = "server before";
        g_strDbName = "database before";
    }
    void cleanup() {
        // theApp is shared by the process, so any connection left open is closed and released
        // before the working directory holding its database file is removed.
        if (theApp.m_pConnection && theApp.m_pConnection->State() != ado::adStateClosed)
            theApp.m_pConnection->Close();
        theApp.m_pConnection.Release();
        m_cwd.reset();
    }

    void looksAsDesigned_data();
    void looksAsDesigned();
    void fillsFieldsFromItsSection_data();
    void fillsFieldsFromItsSection();
    void accessLoginOnSqliteReplacesTheConnection();
    void accessLoginOnTheSampleMdb();
    void failedLoginShowsTheDriversTextAndSavesTheFields_data();
    void failedLoginShowsTheDriversTextAndSavesTheFields();
    void plainPasswordIsStoredProtectedAtTheNextLogin();
    void passwordIsNotSavedWithoutAKey();
    void escapeSavesAndChangesNothing();
    void demoDatabaseOpensWithTheAccessLogin();

private:
    std::unique_ptr<TemporaryCurrentDir> m_cwd;
};

void LoginDlgTest::looksAsDesigned_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("caption");
    // tabOrder starts at the first edit and ends with the two buttons, while each entry of texts
    // only has to appear somewhere among the labels, group titles and button texts.
    QTest::addColumn<QStringList>("tabOrder");
    QTest::addColumn<QStringList>("texts");   // labels, group titles and button texts
    QTest::newRow("oracle") << int(Oracle) << "130" << "Oracle登录"
                            << QStringList{"1000", "1001", "1002", "1017", "1", "2"}
                            << QStringList{"用户名:", "密  码:", "服务名:", "连接模式:", "Normal",
                                           "保存密码", "登录", "退出"};
    QTest::newRow("sybase") << int(Sybase) << "132" << "SYBASED登录"
                            << QStringList{"1000", "1001", "1016", "1002", "1017", "1", "2"}
                            << QStringList{"用户名:", "密  码:", "服务名:", "数据库:", "保存密码",
                                           "登录", "退出"};
    QTest::newRow("access") << int(Access) << "133" << "Access 登录"
                            << QStringList{"1005", "1006", "1", "2"}
                            << QStringList{"指定数据库文件", "打开文件", "登录", "取消"};
    QTest::newRow("sql server") << int(SqlServer) << "177" << "SQL server登录"
                                << QStringList{"1000", "1001", "1002", "1003", "1017", "1", "2"}
                                << QStringList{"用户名:", "密  码:", "服务名:", "初始库:",
                                               "保存密码", "登录", "退出"};
}

void LoginDlgTest::looksAsDesigned() {
    QFETCH(int, kind);
    QFETCH(QString, id);
    QFETCH(QString, caption);
    QFETCH(QStringList, tabOrder);
    QFETCH(QStringList, texts);
    std::unique_ptr<CLoginDlg> dialog = MakeLogin(kind);
    QCOMPARE(dialog->objectName(), id);
    QCOMPARE(dialog->windowTitle(), caption);
    QCOMPARE(dialog->font().pointSize(), 9);
    // Comparing the whole walk checks both the order and that no other named, enabled control
    // takes Tab focus.
    QCOMPARE(TabOrder(dialog.get(), tabOrder.first()), tabOrder);

    QStringList shown;
    for (QLabel* label : dialog->findChildren<QLabel*>()) shown << label->text();
    for (QGroupBox* group : dialog->findChildren<QGroupBox*>()) shown << group->title();
    for (QAbstractButton* button : dialog->findChildren<QAbstractButton*>()) shown << button->text();
    for (const QString& text : texts) QVERIFY2(shown.contains(text), qPrintable(text));

    QVERIFY(Control<QPushButton>(dialog.get(), res::IDOK)->isDefault());
    // Only the Access login has no password edit, so a missing one is accepted for that kind
    // alone.
    if (auto* password = Control<QLineEdit>(dialog.get(), res::IDC_EDIT_PASSWORD))
        QCOMPARE(password->echoMode(), QLineEdit::Password);
    else
        QCOMPARE(kind, int(Access));
}

void LoginDlgTest::fillsFieldsFromItsSection_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("ini");
    // expected maps control numbers to edit texts, and checked is the wanted state of the
    // save-password box.
    QTest::addColumn<Fields>("expected");
    QTest::addColumn<bool>("checked");

    // Every section present, so that each dialog must pick its own.
    const QString sealed = QString::fromStdString(EncodeStoredPassword("s3cret;密"));
    // In the Oracle row, edit 1002 is expected to show DBNAME, so SERVERNAME in [ORA] goes unused.
    // Its empty PASSWD leaves the box unchecked.
    const QStringList all = {
        "[DATEBASE]", "TYPE=ORACLE",
        "[ORA]", "USERNAME=scott", "DBNAME=orcl", "SERVERNAME=not an oracle key", "PASSWD=",
        "[SQL]", "USERNAME=sa", "DBNAME=pubs", "SERVERNAME=db.example,1433", "PASSWD=plain",
        "[SYB]", "USERNAME=张三", "DBNAME=销售", "SERVERNAME=syb1", "PASSWD=" + sealed,
        "[ACC]", "DBNAME=/data/库.mdb", "USERNAME=unused"};
    QTest::newRow("oracle, no saved password")
        << int(Oracle) << all << Fields{{1000, "scott"}, {1001, ""}, {1002, "orcl"}} << false;
    QTest::newRow("sql server, plain saved password")
        << int(SqlServer) << all
        << Fields{{1000, "sa"}, {1001, "plain"}, {1002, "db.example,1433"}, {1003, "pubs"}}
        << true;
    QTest::newRow("sybase, protected saved password")
        << int(Sybase) << all
        << Fields{{1000, "张三"}, {1001, "s3cret;密"}, {1016, "syb1"}, {1002, "销售"}} << true;
    QTest::newRow("access") << int(Access) << all << Fields{{1006, "/data/库.mdb"}} << false;
    // Without a settings file, every edit is empty and the box is unchecked.
    QTest::newRow("no settings file")
        << int(SqlServer) << QStringList{}
        << Fields{{1000, ""}, {1001, ""}, {1002, ""}, {1003, ""}} << false;
    // Section names are matched with case, so [ora] gives empty fields even though it holds a
    // password.
    QTest::newRow("section in small letters")
        << int(Oracle) << QStringList{"[ora]", "USERNAME=scott", "PASSWD=x"}
        << Fields{{1000, ""}, {1001, ""}, {1002, ""}} << false;
}

void LoginDlgTest::fillsFieldsFromItsSection() {
    QFETCH(int, kind);
    QFETCH(QStringList, ini);
    QFETCH(Fields, expected);
    QFETCH(bool, checked);
    // The row without a file writes nothing, so IniLines returns an empty list at the end and
    // equals the empty ini column.
    if (!ini.isEmpty()) WriteIni(ini);
    std::unique_ptr<CLoginDlg> dialog = MakeLogin(kind);
    for (const auto& [id, text] : expected) QCOMPARE(EditText(dialog.get(), id), text);
    if (kind != Access)
        QCOMPARE(Control<QCheckBox>(dialog.get(), res::IDC_CHECK_SAVE_PASSWORD)->isChecked(), checked);
    // Reading changes nothing.
    QCOMPARE(IniLines(), ini);
}

void LoginDlgTest::accessLoginOnSqliteReplacesTheConnection() {
    const QString first = m_cwd->filePath("first.db");
    const QString second = m_cwd->filePath("second 第二.db");
    // Two SQLite files with different tables and row counts. The second path holds a space and CJK
    // characters, so typing and path handling are exercised.
    MakeSqliteFile(first, "t1", 2);
    MakeSqliteFile(second, "t2", 5);

    // First login: typed path, Enter.
    {
        CAccessLoginDlg dialog;
        ModalDriver driver;
        driver.then<CAccessLoginDlg>([&](CAccessLoginDlg* d) {
            Type(d, res::IDC_ACC_FILE, first);
            // Return is sent to the edit itself, and the test expects it to end the dialog with
            // Accepted.
            QTest::keyClick(Control<QLineEdit>(d, res::IDC_ACC_FILE), Qt::Key_Return);
        });
        QCOMPARE(dialog.exec(), int(QDialog::Accepted));
        QVERIFY2(driver.done(), qPrintable(driver.report()));
    }
    // A copy of the pointer is kept so the first connection can still be checked after the second
    // login replaces it.
    const ado::ConnectionPtr firstConnection = theApp.m_pConnection;
    QVERIFY(firstConnection);
    QCOMPARE(firstConnection->State(), long(ado::adStateOpen));
    QCOMPARE(g_strDbType, std::string("ACCESS"));
    // An Access login sets only the type global and leaves the server and database globals as init
    // set them.
    QCOMPARE(g_strServerName, std::string("server before"));
    QCOMPARE(g_strDbName, std::string("database before"));
    // The test started in an empty directory, so the file holds just the [ACC] section with the
    // typed path.
    QCOMPARE(IniLines(), QStringList({"[ACC]", "DBNAME=" + first}));

    // Second login (a reconnect): the field comes from the settings; the open connection is
    // closed and replaced by the new one.
    {
        CAccessLoginDlg dialog;
        // The file member is filled from ini.ini during construction, before exec.
        QCOMPARE(dialog.m_strFile, first.toStdString());
        ModalDriver driver;
        driver.then<CAccessLoginDlg>([&](CAccessLoginDlg* d) {
            Type(d, res::IDC_ACC_FILE, second);
            Click(d, res::IDOK);
        });
        QCOMPARE(dialog.exec(), int(QDialog::Accepted));
        QVERIFY2(driver.done(), qPrintable(driver.report()));
    }
    QCOMPARE(firstConnection->State(), long(ado::adStateClosed));
    QVERIFY(theApp.m_pConnection);
    // The program now holds a different connection object; the first one is closed instead of
    // being reopened.
    QVERIFY(!(theApp.m_pConnection == firstConnection));
    QCOMPARE(theApp.m_pConnection->State(), long(ado::adStateOpen));
    QCOMPARE(IniLines(), QStringList({"[ACC]", "DBNAME=" + second}));

    // The program's connection is the second file's.
    ado::CommandPtr command = ado::Command::Create();
    command->PutRefActiveConnection(theApp.m_pConnection);
    command->PutCommandText("SELECT COUNT(*) FROM t2");
    ado::RecordsetPtr rows = command->Execute();
    // t2 was made with 5 rows, so a count of 5 shows the program's connection points at the second
    // file.
    QCOMPARE(rows->GetFields()->Item(0L)->CellText(), std::string("5"));
    rows->Close();
}

void LoginDlgTest::accessLoginOnTheSampleMdb() {
    const QString sample = MdbSample();
    // QFAIL turns an unset variable into a failure instead of a silent skip.
    if (sample.isEmpty())
        QFAIL("QUORVEX_MDB_SAMPLE is not set: it must name node-adodb.mdb (scripts/test.sh sets it)");
    QVERIFY2(QFile::exists(sample), qPrintable(sample));
    // The working directory is taken before the file dialog opens, so any change made by choosing
    // a file would show in the later check.
    const QString cwd = QDir::currentPath();

    CAccessLoginDlg dialog;
    QString chosen;
    ModalDriver driver;
    driver.then<CAccessLoginDlg>([](CAccessLoginDlg* d) { Click(d, res::IDC_ACC_OPEN_FILE); })
        .then<QFileDialog>([&](QFileDialog* files) {
            // fileNameEdit is the object name of the name edit in Qt's widget-based file dialog;
            // typing an absolute path and pressing Return accepts it.
            auto* name = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            TypeText(name, QFileInfo(sample).absoluteFilePath());
            QTest::keyClick(name, Qt::Key_Return);
        })
        .then<CAccessLoginDlg>([&](CAccessLoginDlg* d) {
            chosen = EditText(d, res::IDC_ACC_FILE);
            Click(d, res::IDOK);
        });
    QCOMPARE(dialog.exec(), int(QDialog::Accepted));
    QVERIFY2(driver.done(), qPrintable(driver.report()));
    QCOMPARE(chosen, QFileInfo(sample).absoluteFilePath());
    QCOMPARE(theApp.m_pConnection->State(), long(ado::adStateOpen));
    QCOMPARE(g_strDbType, std::string("ACCESS"));
    // The settings stay in the directory the program started in.
    QCOMPARE(QDir::currentPath(), cwd);
    QCOMPARE(IniLines(), QStringList({"[ACC]", "DBNAME=" + chosen}));
}

void LoginDlgTest::failedLoginShowsTheDriversTextAndSavesTheFields_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<Fields>("typed");
    QTest::addColumn<bool>("savePassword");
    // errorText only has to be a part of the box text. saved lists the expected lines in order,
    // and PASSWD=* is checked with IsProtected against the text typed into 1001.
    QTest::addColumn<QString>("errorText");   // a part of the driver's message
    QTest::addColumn<QStringList>("saved");   // ini lines; "PASSWD=*" stands for the sealed form

    QTest::newRow("access, missing file")
        << int(Access) << Fields{{1006, "/nonexistent/缺少.mdb"}} << false
        << "Could not find file '/nonexistent/缺少.mdb'"
        << QStringList{"[ACC]", "DBNAME=/nonexistent/缺少.mdb"};
    // The target is port 1 on the local machine, and a refused connection is expected to give this
    // text.
    const QString refused = "Adaptive Server is unavailable or does not exist";
    QTest::newRow("sql server, closed port, password saved")
        << int(SqlServer)
        << Fields{{1000, "sa"}, {1001, "pa;ss"}, {1002, "127.0.0.1,1"}, {1003, "master"}} << true
        << refused
        << QStringList{"[SQL]", "USERNAME=sa", "DBNAME=master", "SERVERNAME=127.0.0.1,1",
                       "PASSWD=*"};
    // With the box cleared, PASSWD is written empty, and the empty DBNAME is still saved.
    QTest::newRow("sql server, closed port, password not saved")
        << int(SqlServer)
        << Fields{{1000, "用户"}, {1001, "pw"}, {1002, "127.0.0.1,1"}, {1003, ""}} << false
        << refused
        << QStringList{"[SQL]", "USERNAME=用户", "DBNAME=", "SERVERNAME=127.0.0.1,1", "PASSWD="};
    QTest::newRow("sybase, closed port")
        << int(Sybase)
        << Fields{{1000, "sa"}, {1001, "pw"}, {1016, "127.0.0.1,1"}, {1002, "pubs2"}} << true
        << refused
        << QStringList{"[SYB]", "USERNAME=sa", "DBNAME=pubs2", "SERVERNAME=127.0.0.1,1",
                       "PASSWD=*"};
    // The driver list from UseTemporaryEnvironment has no Oracle section, so this attempt is
    // expected to fail with the no-driver text.
    QTest::newRow("oracle, no driver registered")
        << int(Oracle) << Fields{{1000, "scott"}, {1001, "tiger"}, {1002, "orcl"}} << true
        << "No Oracle ODBC driver is registered"
        << QStringList{"[ORA]", "USERNAME=scott", "DBNAME=orcl", "PASSWD=*"};
}

void LoginDlgTest::failedLoginShowsTheDriversTextAndSavesTheFields() {
    QFETCH(int, kind);
    QFETCH(Fields, typed);
    QFETCH(bool, savePassword);
    QFETCH(QString, errorText);
    QFETCH(QStringList, saved);

    // The program's connection in use before the attempt.
    const QString current = m_cwd->filePath("current.db");
    // A real, open connection in theApp lets the test show that a failed login leaves it in place
    // and still open.
    MakeSqliteFile(current, "t", 1);
    const ado::ConnectionPtr before = ado::Connection::Create();
    before->Open(MakeAccessConnectionString(current.toStdString()));
    theApp.m_pConnection = before;

    std::unique_ptr<CLoginDlg> dialog = MakeLogin(kind);
    Shown shown;
    bool stayedOpen = false;
    ModalDriver driver;
    // The first step's type is the CLoginDlg base, so the same steps fit whichever of the four
    // dialogs MakeLogin built.
    driver.then<CLoginDlg>([&](CLoginDlg* d) {
              for (const auto& [id, text] : typed) Type(d, id, text);
              if (kind != Access) {
                  auto* box = Control<QCheckBox>(d, res::IDC_CHECK_SAVE_PASSWORD);
                  // Clicked only when the box differs from the wanted state, because each click
                  // toggles it.
                  if (box->isChecked() != savePassword) Click(d, res::IDC_CHECK_SAVE_PASSWORD);
              }
              Click(d, res::IDOK);
          })
        .then<QMessageBox>(NoteAndConfirm(shown))
        .then<CLoginDlg>([&](CLoginDlg* d) {
            stayedOpen = d->isVisible();
            Click(d, res::IDCANCEL);
        });
    // The third step cancels the dialog after the error, so exec returns Rejected even though OK
    // was pressed.
    QCOMPARE(dialog->exec(), int(QDialog::Rejected));
    QVERIFY2(driver.done(), qPrintable(driver.report()));

    // A list of exactly one title means the failed attempt showed a single box.
    QCOMPARE(shown.titles, QStringList{"Quorvex"});
    QVERIFY2(shown.texts.first().contains(errorText), qPrintable(shown.texts.first()));
    QVERIFY(stayedOpen);
    // Nothing of the program's state changed.
    QVERIFY(theApp.m_pConnection == before);
    QCOMPARE(before->State(), long(ado::adStateOpen));
    QCOMPARE(g_strDbType, std::string("before"));
    QCOMPARE(g_strServerName, std::string("server before"));
    QCOMPARE(g_strDbName, std::string("database before"));

    const QStringList lines = IniLines();
    QCOMPARE(lines.size(), saved.size());
    for (int i = 0; i < saved.size(); ++i) {
        // The Access row has no PASSWD=* entry, so IsProtected is never asked about its absent
        // 1001 text.
        if (saved[i] == "PASSWD=*")
            QVERIFY2(lines[i].startsWith("PASSWD=") && IsProtected(lines[i].mid(7), typed[1001]),
                     qPrintable(lines[i]));
        else
            QCOMPARE(lines[i], saved[i]);
    }
}

void LoginDlgTest::plainPasswordIsStoredProtectedAtTheNextLogin() {
    // Starts from a password stored as plain text, with the box expected to be checked.
    WriteIni({"[SQL]", "USERNAME=sa", "DBNAME=master", "SERVERNAME=127.0.0.1,1",
              "PASSWD=plain pw"});
    // One failed attempt through a closed port, with the box as it is or toggled first.
    const auto attempt = [](bool toggleBox) {
        CSqlServerLoginDlg dialog;
        Shown shown;
        ModalDriver driver;
        driver.then<CSqlServerLoginDlg>([&](CSqlServerLoginDlg* d) {
                  if (toggleBox) Click(d, res::IDC_CHECK_SAVE_PASSWORD);
                  Click(d, res::IDOK);
              })
            .then<QMessageBox>(NoteAndConfirm(shown))
            .then<CSqlServerLoginDlg>([](CSqlServerLoginDlg* d) { Click(d, res::IDCANCEL); });
        dialog.exec();
        return driver.done() ? QString() : driver.report();
    };

    {
        CSqlServerLoginDlg dialog;
        // Before any attempt, the plain text is taken as the password.
        QCOMPARE(dialog.m_strPassword, std::string("plain pw"));
        QVERIFY(dialog.m_btnSavePassword->isChecked());
    }
    QString failure = attempt(false);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    // mid(7) drops "PASSWD=" from the last line. After one attempt with the box unchanged, the
    // same password must be stored in protected form.
    QVERIFY2(IsProtected(IniLines().last().mid(7), "plain pw"), qPrintable(IniLines().last()));
    {
        CSqlServerLoginDlg dialog;
        // Reading the protected form back shows the original text in the edit.
        QCOMPARE(EditText(&dialog, res::IDC_EDIT_PASSWORD), QStringLiteral("plain pw"));
        QVERIFY(dialog.m_btnSavePassword->isChecked());
    }

    // Clearing the box removes the saved password.
    failure = attempt(true);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    QCOMPARE(IniLines().last(), QStringLiteral("PASSWD="));
    CSqlServerLoginDlg dialog;
    QCOMPARE(EditText(&dialog, res::IDC_EDIT_PASSWORD), QString());
    QVERIFY(!dialog.m_btnSavePassword->isChecked());
}

void LoginDlgTest::passwordIsNotSavedWithoutAKey() {
    // A configuration folder under a plain file: no key file can be made there.
    QFile blocker(m_cwd->filePath("not-a-folder"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The old value is restored straight after exec, before any check can end the test early, so
    // later tests keep the temporary key location.
    const QByteArray configHome = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", m_cwd->filePath("not-a-folder/config").toLocal8Bit());

    WriteIni({"[ORA]", "USERNAME=old", "DBNAME=old", "PASSWD=old plain"});
    COracleLoginDlg dialog;
    Shown shown;
    bool stayedOpen = false;
    ModalDriver driver;
    driver.then<COracleLoginDlg>([](COracleLoginDlg* d) {
              Type(d, res::IDC_EDIT_USER, "scott");
              Type(d, res::IDC_EDIT_PASSWORD, "tiger");
              Type(d, res::IDC_ORA_SERVICE, "orcl");
              Click(d, res::IDOK);
          })
        .then<QMessageBox>(NoteAndConfirm(shown))   // the login's error
        .then<QMessageBox>(NoteAndConfirm(shown))   // the password was not saved
        .then<COracleLoginDlg>([&](COracleLoginDlg* d) {
            stayedOpen = true;
            QTest::keyClick(d, Qt::Key_Escape);
        });
    dialog.exec();
    qputenv("XDG_CONFIG_HOME", configHome);
    QVERIFY2(driver.done(), qPrintable(driver.report()));

    QCOMPARE(shown.titles, QStringList({"Quorvex", "Quorvex"}));
    QVERIFY2(shown.texts[1].contains(QStringLiteral("密码没有保存")), qPrintable(shown.texts[1]));
    QVERIFY(stayedOpen);
    // The other fields are saved; the password is kept neither sealed nor in the clear.
    QCOMPARE(IniLines(), QStringList({"[ORA]", "USERNAME=scott", "DBNAME=orcl", "PASSWD="}));
}

void LoginDlgTest::escapeSavesAndChangesNothing() {
    // A new connection that was never opened; the check only needs the same object to stay in
    // theApp.
    const ado::ConnectionPtr before = ado::Connection::Create();
    theApp.m_pConnection = before;
    CSqlServerLoginDlg dialog;
    ModalDriver driver;
    driver.then<CSqlServerLoginDlg>([](CSqlServerLoginDlg* d) {
        Type(d, res::IDC_EDIT_USER, "sa");
        Type(d, res::IDC_SQL_SERVER, "127.0.0.1,1");
        // Escape after typing; the checks require that no file is written and no global changes.
        QTest::keyClick(d, Qt::Key_Escape);
    });
    QCOMPARE(dialog.exec(), int(QDialog::Rejected));
    QVERIFY2(driver.done(), qPrintable(driver.report()));
    QVERIFY(!IniExists());
    QVERIFY(theApp.m_pConnection == before);
    QCOMPARE(g_strDbType, std::string("before"));
}

void LoginDlgTest::demoDatabaseOpensWithTheAccessLogin() {
    // The macro is a string literal that joins the adjacent script path literal at compile time.
    const QString script = QStringLiteral(QUORVEX_SOURCE_DIR "/scripts/make-demo-db.sh");
    const QString demo = m_cwd->filePath("demo.db");
    QCOMPARE(QProcess::execute(script, {demo}), 0);
    QVERIFY(QFile::exists(demo));
    // The modification time is compared after a second run to show the script leaves an existing
    // file alone.
    const QDateTime made = QFileInfo(demo).lastModified();
    QCOMPARE(QProcess::execute(script, {demo}), 0);   // present: left as it is
    QCOMPARE(QFileInfo(demo).lastModified(), made);

    CAccessLoginDlg dialog;
    ModalDriver driver;
    driver.then<CAccessLoginDlg>([&](CAccessLoginDlg* d) {
        Type(d, res::IDC_ACC_FILE, demo);
        Click(d, res::IDOK);
    });
    QCOMPARE(dialog.exec(), int(QDialog::Accepted));
    QVERIFY2(driver.done(), qPrintable(driver.report()));

    // Runs a query on theApp's connection and returns the first field of the first row as text,
    // closing the recordset before returning.
    const auto firstCell = [](const char* sql) {
        ado::CommandPtr command = ado::Command::Create();
        command->PutRefActiveConnection(theApp.m_pConnection);
        command->PutCommandText(sql);
        ado::RecordsetPtr rows = command->Execute();
        std::string text = rows->GetFields()->Item(0L)->CellText();
        rows->Close();
        return text;
    };
    // These counts and the department name are what the demo script is expected to put in the
    // file.
    QCOMPARE(firstCell("SELECT COUNT(*) FROM orders"), std::string("3000"));
    QCOMPARE(firstCell("SELECT 名称 FROM 部门 WHERE 部门编号 = 20"), std::string("研发部"));
    QCOMPARE(firstCell("SELECT COUNT(*) FROM orders WHERE shipped_at IS NULL"), std::string("333"));
}

QTEST_MAIN(LoginDlgTest)
#include "tst_LoginDlg.moc"
