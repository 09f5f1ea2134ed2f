// The database-kind dialog: preselection, saving the choice on click, the warning without a
// choice, and running the chosen kind's login (and start-up around it).
#include "LoginTestSupport.h"
#include "ModalDriver.h"

#include "app/BrenlowApp.h"
#include "app/Globals.h"
#include "db/AccessLoginDlg.h"
#include "db/DbTypeDlg.h"
#include "db/SqlServerLoginDlg.h"

#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace logintest;

// The whole case shares one temporary environment, and each test gets its own empty working
// directory, so every test starts without an ini.ini.
class DbTypeDlgTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { UseTemporaryEnvironment(); }
    // init runs before each test function and each data row. cleanup destroys the directory
    // object, which restores the previous working directory.
    void init() { m_cwd = std::make_unique<TemporaryCurrentDir>(); }
    void cleanup() { m_cwd.reset(); }

    void looksAsDesigned();
    void firstRunWarnsAndStays();
    void preselectsOnlyTheExactStoredKind_data();
    void preselectsOnlyTheExactStoredKind();
    void clickSavesTheKindAtOnceEvenWhenCancelled();
    void cancelledLoginBringsTheChoiceBackAndAnotherKindRunsItsLogin();
    void successfulLoginEndsWithOk();
    void startUpEndsWhenTheKindDialogIsCancelled();

private:
    std::unique_ptr<TemporaryCurrentDir> m_cwd;
};

namespace {

// An empty result means no kind is preselected; more than one checked radio would mean the radios
// are not exclusive.
QList<QRadioButton*> CheckedRadios(CDbTypeDlg& dialog) {
    QList<QRadioButton*> checked;
    for (QRadioButton* radio : dialog.findChildren<QRadioButton*>())
        if (radio->isChecked()) checked << radio;
    return checked;
}

}  // namespace

void DbTypeDlgTest::looksAsDesigned() {
    CDbTypeDlg dialog;
    // The dialog and its controls carry their resource numbers as object names, and Control relies
    // on that.
    QCOMPARE(dialog.objectName(), QStringLiteral("131"));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("请选择您要连接的数据库"));
    QVERIFY(dialog.font().families().contains(QStringLiteral("SimSun")));
    QCOMPARE(dialog.font().pointSize(), 9);

    // Radio buttons top to bottom in kind order, each with a picture to its left.
    const QList<std::pair<int, QString>> radios = {
        {1004, "Oracle"}, {1005, "Sybase"}, {1006, "Access"}, {1010, "SQL Server"}};
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // Tops are mapped into dialog coordinates, and each radio must lie strictly below the previous
    // one. Starting at -1 lets a first radio at y = 0 pass.
    int previousTop = -1;
    for (const auto& [id, text] : radios) {
        auto* radio = Control<QRadioButton>(&dialog, id);
        QVERIFY2(radio, qPrintable(QString::number(id)));
        QCOMPARE(radio->text(), text);
        const int top = radio->mapTo(&dialog, QPoint()).y();
        QVERIFY(top > previousTop);
        previousTop = top;
    }
    QCOMPARE(dialog.m_btnOracle, Control<QRadioButton>(&dialog, 1004));
    QCOMPARE(dialog.m_btnSybase, Control<QRadioButton>(&dialog, 1005));
    QCOMPARE(dialog.m_btnAccess, Control<QRadioButton>(&dialog, 1006));
    QCOMPARE(dialog.m_btnSqlServer, Control<QRadioButton>(&dialog, 1010));
    // Counts the labels that show a pixmap; four means one picture per kind.
    int pictures = 0;
    for (QLabel* label : dialog.findChildren<QLabel*>())
        if (!label->pixmap().isNull()) ++pictures;
    QCOMPARE(pictures, 4);

    auto* ok = Control<QPushButton>(&dialog, 1);
    auto* cancel = Control<QPushButton>(&dialog, 2);
    QCOMPARE(ok->text(), QStringLiteral("确定"));
    QVERIFY(ok->isDefault());
    QCOMPARE(cancel->text(), QStringLiteral("取消"));
}

void DbTypeDlgTest::firstRunWarnsAndStays() {
    QVERIFY(!IniExists());
    CDbTypeDlg dialog;
    QCOMPARE(dialog.m_nDbType, -1);
    QVERIFY(CheckedRadios(dialog).isEmpty());

    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    bool stayed = false;
    // The driver clicks OK with no choice made, records and confirms the warning box, and then
    // expects the kind dialog to become the active modal widget again.
    ModalDriver driver;
    driver.then<CDbTypeDlg>([](CDbTypeDlg* d) { Click(d, res::IDOK); })
        .then<QMessageBox>([&](QMessageBox* box) {
            title = box->windowTitle();
            text = box->text();
            icon = box->icon();
            QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
        })
        .then<CDbTypeDlg>([&](CDbTypeDlg* d) {
            stayed = true;
            QTest::keyClick(d, Qt::Key_Escape);
        });
    // Escape in the third step rejects the dialog. driver.done then confirms that all three steps
    // ran within the limit.
    QCOMPARE(dialog.exec(), int(QDialog::Rejected));
    QVERIFY2(driver.done(), qPrintable(driver.report()));
    QCOMPARE(title, QStringLiteral("警告"));
    QCOMPARE(text, QStringLiteral("请选择数据源!"));
    QCOMPARE(icon, QMessageBox::Warning);
    QVERIFY(stayed);
    // OK without a choice writes no settings file.
    QVERIFY(!IniExists());
}

void DbTypeDlgTest::preselectsOnlyTheExactStoredKind_data() {
    QTest::addColumn<QStringList>("ini");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("radio");
    // kind is the expected m_nDbType, and radio is the object number of the single checked radio,
    // with 0 meaning none. Per these rows, blanks around the value are allowed ("  ACCESS " gives
    // 3), but case must match exactly ("Access" gives -1), and so must the section name.
    const auto type = [](const QString& value) {
        return QStringList{"[DATEBASE]", "TYPE=" + value};
    };
    QTest::newRow("oracle") << type("ORACLE") << 1 << 1004;
    QTest::newRow("sybase") << type("SYBASE") << 2 << 1005;
    QTest::newRow("access") << type("ACCESS") << 3 << 1006;
    QTest::newRow("sql server") << type("SQLSERVER") << 4 << 1010;
    QTest::newRow("blanks around the value") << type("  ACCESS ") << 3 << 1006;
    QTest::newRow("small letters") << type("oracle") << -1 << 0;
    QTest::newRow("mixed case") << type("Access") << -1 << 0;
    QTest::newRow("login text of sql server") << type("SQL SERVER") << -1 << 0;
    QTest::newRow("section in small letters")
        << QStringList{"[datebase]", "TYPE=ORACLE"} << -1 << 0;
    QTest::newRow("empty value") << type("") << -1 << 0;
}

void DbTypeDlgTest::preselectsOnlyTheExactStoredKind() {
    QFETCH(QStringList, ini);
    QFETCH(int, kind);
    QFETCH(int, radio);
    // Written before construction because the test reads m_nDbType straight after the constructor,
    // without exec.
    WriteIni(ini);
    CDbTypeDlg dialog;
    QCOMPARE(dialog.m_nDbType, kind);
    const QList<QRadioButton*> checked = CheckedRadios(dialog);
    if (radio == 0) {
        QVERIFY(checked.isEmpty());
    } else {
        QCOMPARE(checked.size(), 1);
        QCOMPARE(checked.first()->objectName(), QString::number(radio));
    }
}

void DbTypeDlgTest::clickSavesTheKindAtOnceEvenWhenCancelled() {
    // Another section and a blank line come before [DATEBASE], so the comparisons show that only
    // the TYPE line is rewritten and everything else keeps its place.
    WriteIni({"[ORA]", "USERNAME=scott", "", "[DATEBASE]", "TYPE=ORACLE"});
    QStringList afterAccess, afterSqlServer;
    {
        CDbTypeDlg dialog;
        ModalDriver driver;
        // All three clicks run inside one step, so ini.ini is read between clicks while the dialog
        // is still open, showing that each click writes the file at once.
        driver.then<CDbTypeDlg>([&](CDbTypeDlg* d) {
            Click(d, res::IDC_RADIO_ACCESS);
            afterAccess = IniLines();
            Click(d, res::IDC_RADIO_SQLSERVER);
            afterSqlServer = IniLines();
            Click(d, res::IDCANCEL);
        });
        QCOMPARE(dialog.exec(), int(QDialog::Rejected));
        QVERIFY2(driver.done(), qPrintable(driver.report()));
        // m_nDbType keeps the last clicked kind even though the dialog was cancelled.
        QCOMPARE(dialog.m_nDbType, 4);
    }
    QCOMPARE(afterAccess, QStringList({"[ORA]", "USERNAME=scott", "", "[DATEBASE]", "TYPE=ACCESS"}));
    QCOMPARE(afterSqlServer,
             QStringList({"[ORA]", "USERNAME=scott", "", "[DATEBASE]", "TYPE=SQLSERVER"}));
    QCOMPARE(IniLines(), afterSqlServer);

    // The next run preselects it.
    CDbTypeDlg next;
    // A new dialog reads the file written by the cancelled one and checks the matching radio.
    QCOMPARE(next.m_nDbType, 4);
    QVERIFY(next.m_btnSqlServer->isChecked());
}

void DbTypeDlgTest::cancelledLoginBringsTheChoiceBackAndAnotherKindRunsItsLogin() {
    CDbTypeDlg dialog;
    int kindAfterCancel = 0;
    bool sqlServerCheckedAfterCancel = false;
    QString firstLogin, secondLogin;
    // OK runs the chosen kind's login as a modal loop nested inside the kind dialog. Cancelling
    // the login must make the kind dialog active again, and the third step records its state at
    // that point.
    ModalDriver driver;
    driver
        .then<CDbTypeDlg>([](CDbTypeDlg* d) {
            Click(d, res::IDC_RADIO_SQLSERVER);
            Click(d, res::IDOK);
        })
        .then<CSqlServerLoginDlg>([&](CSqlServerLoginDlg* login) {
            firstLogin = login->windowTitle();
            QTest::keyClick(login, Qt::Key_Escape);
        })
        .then<CDbTypeDlg>([&](CDbTypeDlg* d) {
            kindAfterCancel = d->m_nDbType;
            sqlServerCheckedAfterCancel = d->m_btnSqlServer->isChecked();
            Click(d, res::IDC_RADIO_ACCESS);
            QTest::keyClick(d, Qt::Key_Return);
        })
        .then<CAccessLoginDlg>([&](CAccessLoginDlg* login) {
            secondLogin = login->windowTitle();
            Click(login, res::IDCANCEL);
        })
        .then<CDbTypeDlg>([](CDbTypeDlg* d) { Click(d, res::IDCANCEL); });
    QCOMPARE(dialog.exec(), int(QDialog::Rejected));
    QVERIFY2(driver.done(), qPrintable(driver.report()));
    QCOMPARE(firstLogin, QStringLiteral("SQL server登录"));
    QCOMPARE(kindAfterCancel, 4);
    QVERIFY(sqlServerCheckedAfterCancel);
    QCOMPARE(secondLogin, QStringLiteral("Access 登录"));
    // Cancelled logins save no fields; only the clicked kinds were written.
    QCOMPARE(IniLines(), QStringList({"[DATEBASE]", "TYPE=ACCESS"}));
}

void DbTypeDlgTest::successfulLoginEndsWithOk() {
    const QString file = m_cwd->filePath("kind.db");
    MakeSqliteFile(file, "t", 3);
    // Cleared first, so the check below sees the value set by this login and nothing left from an
    // earlier test.
    g_strDbType.clear();

    CDbTypeDlg dialog;
    ModalDriver driver;
    driver
        .then<CDbTypeDlg>([](CDbTypeDlg* d) {
            Click(d, res::IDC_RADIO_ACCESS);
            Click(d, res::IDOK);
        })
        .then<CAccessLoginDlg>([&](CAccessLoginDlg* login) {
            Type(login, res::IDC_ACC_FILE, file);
            // Return triggers the login's default button; a successful login then also accepts the
            // kind dialog, so exec returns Accepted.
            QTest::keyClick(login, Qt::Key_Return);
        });
    QCOMPARE(dialog.exec(), int(QDialog::Accepted));
    QVERIFY2(driver.done(), qPrintable(driver.report()));
    QCOMPARE(g_strDbType, std::string("ACCESS"));
    QVERIFY(theApp.m_pConnection);
    QCOMPARE(theApp.m_pConnection->State(), long(ado::adStateOpen));
    // theApp is shared by the whole process, so the connection is closed here instead of staying
    // open for later tests.
    theApp.m_pConnection->Close();
}

void DbTypeDlgTest::startUpEndsWhenTheKindDialogIsCancelled() {
    WriteIni({"[DATEBASE]", "TYPE=SYBASE"});
    // Drops any connection an earlier test left, so the checks below concern the one created
    // during start-up.
    theApp.m_pConnection.Release();
    int preselected = 0;
    ModalDriver driver;
    driver.then<CDbTypeDlg>([&](CDbTypeDlg* d) {
        preselected = d->m_nDbType;
        QTest::keyClick(d, Qt::Key_Escape);
    });
    // With SYBASE stored, the kind dialog opens preselected to kind 2, and Escape makes
    // InitInstance return false.
    QVERIFY(!theApp.InitInstance());
    QVERIFY2(driver.done(), qPrintable(driver.report()));
    QCOMPARE(preselected, 2);
    // No window was left behind; the empty connection object made at start-up is released at exit.
    for (QWidget* window : QApplication::topLevelWidgets()) QVERIFY(!window->isVisible());
    QVERIFY(theApp.m_pConnection);
    QCOMPARE(theApp.m_pConnection->State(), long(ado::adStateClosed));
    // ExitInstance releases the closed connection, which leaves the pointer null.
    theApp.ExitInstance();
    QVERIFY(!theApp.m_pConnection);
}

QTEST_MAIN(DbTypeDlgTest)
#include "tst_DbTypeDlg.moc"
