// The result pane in the real main window over a real SQLite file: messages, display modes,
// grid and text fills, paging, column widths, and the mends of the execution road.
#include "app/BrenlowApp.h"
#include "app/Globals.h"
#include "app/MainFrame.h"
#include "db/ConnectionString.h"
#include "editor/SqlInputView.h"
#include "results/ResultLayout.h"
#include "results/ShowResultView.h"

#include <QDir>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>

#include <fstream>
#include <memory>
#include <sstream>

namespace {

std::string ReadFile(const QString& path) {
    std::ifstream in(path.toStdString(), std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

class ResultViewTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_oldDir;
    std::unique_ptr<CMainFrame> m_frame;
    CShowResultView* m_view = nullptr;

    // The editor's road for one statement: run it through the frame's command, keep the
    // result in the frame, show it, or show the error.
    void Run(const std::string& sql) {
        long affected = 0;
        try {
            m_frame->m_pCommand->PutCommandType(ado::adCmdUnknown);
            m_frame->m_pCommand->PutCommandText(sql);
            m_frame->m_pRecordset = m_frame->m_pCommand->Execute(&affected, ado::adCmdUnknown);
            m_view->ShowExecResult(static_cast<int>(affected));
        } catch (const ado::AdoError& e) {
            m_view->ShowExecError(e.Description());
        }
    }
    void Exec(const std::string& sql) {
        m_frame->m_pCommand->PutCommandText(sql);
        m_frame->m_pCommand->Execute();
    }
    // Rebuilds the window so that it reads the display mode afresh.
    void NewFrame(const char* displayMode = nullptr) {
        m_view = nullptr;
        m_frame.reset();
        g_pResultSet = nullptr;
        if (displayMode) {
            std::ofstream("ini.ini", std::ios::binary) << "[WIN]\r\nRESULTSHOW=" << displayMode << "\r\n";
        } else {
            QFile::remove("ini.ini");
        }
        m_frame = std::make_unique<CMainFrame>();
        m_frame->resize(900, 700);
        m_frame->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_frame.get()));
        m_view = m_frame->GetResultView();
    }
    CResultListCtrl& List() { return m_view->m_wndList; }
    QString Text() { return m_view->m_wndText ? m_view->m_wndText->toPlainText() : QString(); }
    void ExpectGridColumn0(int first, int count) {
        QCOMPARE(List().GetItemCount(), count);
        for (int i = 0; i < count; ++i)
            QCOMPARE(List().GetItemText(i, 0), std::to_string(first + i));
    }

private slots:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        m_oldDir = QDir::currentPath();
        QDir::setCurrent(m_dir.path());   // "ini.ini" lives in the current directory
        const std::string db = m_dir.filePath("results.sqlite").toStdString();
        const char* script =
            "CREATE TABLE nums(n INTEGER, name VARCHAR(30), note TEXT);"
            "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 1000) "
            "INSERT INTO nums SELECT x, 'row' || x, NULL FROM c;"
            "CREATE TABLE cells(a TEXT, b TEXT, c INTEGER);"
            "INSERT INTO cells VALUES (NULL, '', 1);"
            "CREATE TABLE log(v INTEGER);";
        QCOMPARE(QProcess::execute("sqlite3", {QString::fromStdString(db), script}), 0);
        theApp.m_pConnection = ado::Connection::Create();
        theApp.m_pConnection->Open(MakeAccessConnectionString(db));
        g_strDbType = "ACCESS";
    }
    void init() { NewFrame(); }
    void cleanupTestCase() {
        m_view = nullptr;
        m_frame.reset();
        g_pResultSet = nullptr;
        theApp.m_pConnection->Close();
        QDir::setCurrent(m_oldDir);
    }

    void messages() {
        QCOMPARE(m_view->m_strMessage, std::string("连接数据库成功!"));
        QCOMPARE(m_view->m_bShowMessage, 1);

        Run("UPDATE nums SET note = NULL WHERE n <= 3");
        QCOMPARE(m_view->m_strMessage, std::string("Command execute success!\r\n3 rows processed."));
        QCOMPARE(m_view->m_bShowMessage, 1);
        QVERIFY(List().isHidden());
        m_view->ShowExecResult(-1);   // the count exactly as passed in
        QCOMPARE(m_view->m_strMessage, std::string("Command execute success!\r\n-1 rows processed."));

        // The message is drawn: the pane's top-left is no longer plain background.
        const QImage shot = m_view->grab().toImage();
        const QRgb background = shot.pixel(shot.width() - 1, shot.height() - 1);
        bool drawn = false;
        for (int y = 0; y < 40 && !drawn; ++y)
            for (int x = 0; x < 200 && !drawn; ++x) drawn = shot.pixel(x, y) != background;
        QVERIFY(drawn);

        // A failing statement shows the connection's error collection.
        Run("SELECT n FROM nums");
        Run("SELECT * FROM no_such_table");
        QCOMPARE(m_view->m_strMessage, ado::GetAdoErrorText(theApp.m_pConnection));
        QVERIFY(m_view->m_strMessage.find("no_such_table") != std::string::npos);
        QCOMPARE(m_view->m_bShowMessage, 1);
        QVERIFY(List().isHidden());
        // The failure left the last result current: paging still works on it.
        QVERIFY(m_view->OnUpdateNextPage());
    }

    void errorWithEmptyCollectionShowsItsOwnDescription() {
        Run("SELECT 1");   // a good operation: the error collection is empty now
        QCOMPARE(ado::GetAdoErrorText(theApp.m_pConnection), std::string());
        m_view->ShowExecError("the failure's own text");
        QCOMPARE(m_view->m_strMessage, std::string("the failure's own text"));
        // No result object in the frame: E_POINTER, reported with a text, not a blank pane.
        m_frame->m_pRecordset = nullptr;
        try {
            m_view->ShowExecResult(0);
            QFAIL("no E_POINTER");
        } catch (const ado::AdoError& e) {
            QCOMPARE(e.code(), ado::E_POINTER_CODE);
            m_view->ShowExecError(e.Description());
        }
        QVERIFY(!m_view->m_strMessage.empty());
        m_view->ShowExecError();
        QVERIFY(!m_view->m_strMessage.empty());
    }

    void displayModeSetting_data() {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("textPath");
        QTest::newRow("missing") << QString() << 1 << false;
        QTest::newRow("GRID") << "GRID" << 1 << false;
        QTest::newRow("LIST") << "LIST" << 2 << false;
        QTest::newRow("TEXT") << "TEXT" << 3 << true;
        QTest::newRow("lower-case text") << "text" << 1 << false;
        QTest::newRow("other") << "WIDE" << 1 << false;
    }
    void displayModeSetting() {
        QFETCH(QString, setting);
        QFETCH(int, mode);
        QFETCH(bool, textPath);
        NewFrame(setting.isNull() ? nullptr : setting.toUtf8().constData());
        QCOMPARE(m_view->m_nDisplayMode, mode);
        QCOMPARE(m_view->m_strDisplayMode, setting.toStdString());
        QCOMPARE(m_view->m_wndText != nullptr, textPath);
        QCOMPARE(List().HasGridStyles(), mode == 1);
        QCOMPARE(m_view->OnUpdateShowGrid(), mode == 1);
        QCOMPARE(m_view->OnUpdateShowList(), mode == 2);
        QCOMPARE(m_view->OnUpdateShowText(), mode == 3);
        Run("SELECT n FROM nums WHERE n <= 2");
        if (textPath) {
            QVERIFY(!m_view->m_wndText->isHidden());
            QVERIFY(List().isHidden());
        } else {
            QVERIFY(!List().isHidden());
            QCOMPARE(List().GetItemCount(), 2);
        }
        QCOMPARE(m_view->m_bShowMessage, 0);
    }

    void displayModeCommandsTakeEffectAtNextInitialUpdate() {
        m_view->OnShowText();
        QVERIFY(ReadFile("ini.ini").find("RESULTSHOW=TEXT") != std::string::npos);
        QVERIFY(m_view->OnUpdateShowText());
        QVERIFY(!m_view->OnUpdateShowGrid());
        Run("SELECT n FROM nums WHERE n <= 5");
        QCOMPARE(List().GetItemCount(), 5);   // still the grid
        QVERIFY(m_view->m_wndText == nullptr);

        m_view->OnInitialUpdate();   // a new document
        QCOMPARE(m_view->m_strDisplayMode, std::string("TEXT"));
        QVERIFY(List().isHidden() && m_view->m_wndText->isHidden());
        QCOMPARE(m_view->m_nPageLimit, 0);
        QCOMPARE(List().GetItemCount(), 5);   // the grid's content stays
        Run("SELECT n FROM nums WHERE n <= 1");
        QCOMPARE(Text(), QString("n\t\n———\t\n1\t\n"));

        m_view->OnShowList();
        QVERIFY(ReadFile("ini.ini").find("RESULTSHOW=LIST") != std::string::npos);
        QVERIFY(m_view->OnUpdateShowList());
        m_view->OnShowGrid();
        QVERIFY(ReadFile("ini.ini").find("RESULTSHOW=GRID") != std::string::npos);
        QVERIFY(m_view->OnUpdateShowGrid());
    }

    void grid202And203Rows() {
        Run("SELECT n FROM nums WHERE n <= 202");
        ExpectGridColumn0(1, 202);
        QCOMPARE(m_view->m_nPageLimit, 0);
        QVERIFY(!m_view->OnUpdateNextPage());
        QVERIFY(m_view->OnUpdateFirstPage());

        Run("SELECT n FROM nums WHERE n <= 203");
        ExpectGridColumn0(1, 202);
        QCOMPARE(m_view->m_nPageLimit, 200);
        QVERIFY(m_view->OnUpdateNextPage());
        m_view->OnNextPage();
        ExpectGridColumn0(203, 1);
        QVERIFY(!m_view->OnUpdateNextPage());
        QCOMPARE(m_view->m_bShowMessage, 0);
    }

    void pagingThroughALargeResult() {
        Run("SELECT n, name FROM nums");
        ExpectGridColumn0(1, 202);
        m_view->OnNextPage();   // limit 300: up to 302 rows, right after the first page
        ExpectGridColumn0(203, 302);
        QCOMPARE(m_view->m_nPageLimit, 300);
        m_view->OnNextPage();   // limit 400
        ExpectGridColumn0(505, 402);
        QCOMPARE(List().GetItemText(401, 1), std::string("row906"));
        m_view->OnFirstPage();   // limit 500, from the first row again
        ExpectGridColumn0(1, 502);
        QCOMPARE(m_view->m_nPageLimit, 500);
        QCOMPARE(List().GetColumnCount(), 2);   // the columns stay
        m_view->OnNextPage();   // limit 600: rows 503..1000 and the end
        ExpectGridColumn0(503, 498);
        QCOMPARE(m_view->m_nPageLimit, 0);
        m_view->OnFirstPage();   // from 0: limit 100, at most 102 rows, next page again
        ExpectGridColumn0(1, 102);
        QVERIFY(m_view->OnUpdateNextPage());
    }

    void resultShownIsNotFilledTwice() {
        Run("SELECT n FROM nums");
        m_view->ShowExecResult(0);   // the editor's last call after a batch run
        ExpectGridColumn0(1, 202);
        QCOMPARE(m_view->m_nPageLimit, 200);
    }

    void columnsAndCells() {
        const std::string longName(50, 'L');
        Exec("CREATE TABLE widths(z INTEGER, v VARCHAR(30), t TEXT, " + longName + " INTEGER)");
        Exec("INSERT INTO widths VALUES (1, 'a', 'b', 2)");
        Run("SELECT * FROM widths");
        QCOMPARE(List().GetColumnCount(), 4);
        ado::FieldsPtr fields = g_pResultSet->GetFields();
        for (int i = 0; i < 4; ++i) {
            ado::FieldPtr f = fields->Item(i);
            QCOMPARE(List().GetColumnHeading(i), f->Name());
            QCOMPARE(List().GetColumnWidth(i), results::GridColumnWidth(f->DefinedSize(), f->Name()));
        }
        QCOMPARE(List().GetColumnWidth(0), 50);    // a four-byte integer
        QCOMPARE(List().GetColumnWidth(1), 300);   // VARCHAR(30)
        QCOMPARE(List().GetColumnWidth(2), 500);   // long text
        QCOMPARE(List().GetColumnWidth(3), 600);   // the 50-character name

        // Null and empty text are both empty cells; the columns of the last fill are replaced.
        Run("SELECT * FROM cells");
        QCOMPARE(List().GetColumnCount(), 3);
        QCOMPARE(m_view->m_nFieldCount, 3);
        QCOMPARE(List().GetItemText(0, 0), std::string());
        QCOMPARE(List().GetItemText(0, 1), std::string());
        QCOMPARE(List().GetItemText(0, 2), std::string("1"));

        // Columns without rows: headings, no items, paging off, first page and export on.
        Run("SELECT * FROM cells WHERE c = 0");
        QCOMPARE(List().GetColumnCount(), 3);
        QCOMPARE(List().GetItemCount(), 0);
        QCOMPARE(m_view->m_nPageLimit, 0);
        QVERIFY(m_view->OnUpdateFirstPage());
        QVERIFY(!List().isHidden());
        QCOMPARE(m_view->m_bShowMessage, 0);
    }

    void textMode() {
        NewFrame("TEXT");
        Run("SELECT * FROM cells");
        Run("SELECT n, name FROM nums WHERE n <= 2");
        QCOMPARE(Text(), QString("a\tb\tc\t\n———\t———\t———\t\n\t\t1\t\n"
                                 "n\tname\t\n———\t———\t\n1\trow1\t\n2\trow2\t\n"));
        QCOMPARE(m_view->m_nFieldCount, 0);   // the text path leaves it alone
        QVERIFY(!m_view->OnUpdateFirstPage());

        // Columns but no rows: exactly the two heading lines.
        m_view->m_wndText->clear();
        Run("SELECT * FROM cells WHERE c = 0");
        QCOMPARE(Text(), QString("a\tb\tc\t\n———\t———\t———\t\n"));
        QCOMPARE(m_view->m_nPageLimit, 0);

        // 201 rows are shown whole; of 202 the next page appends the last one alone.
        m_view->m_wndText->clear();
        Run("SELECT n FROM nums WHERE n <= 201");
        QCOMPARE(Text().count('\n'), 2 + 201);
        QCOMPARE(m_view->m_nPageLimit, 0);
        m_view->m_wndText->clear();
        Run("SELECT n FROM nums WHERE n <= 202");
        QCOMPARE(Text().count('\n'), 2 + 201);
        QVERIFY(Text().endsWith("\n201\t\n"));
        QCOMPARE(m_view->m_nPageLimit, 200);
        m_view->OnNextPage();
        QVERIFY(Text().endsWith("\n201\t\n202\t\n"));
        QCOMPARE(m_view->m_nPageLimit, 0);

        // Each next page appends up to 101 rows.
        m_view->m_wndText->clear();
        Run("SELECT n FROM nums");
        m_view->OnNextPage();
        QCOMPARE(Text().count('\n'), 2 + 201 + 101);
        QVERIFY(Text().endsWith("\n302\t\n"));
        QCOMPARE(m_view->m_nPageLimit, 300);
    }

    void firstPageOnTheTextPathStartsANewBlock() {
        Run("SELECT n FROM nums WHERE n <= 3");   // a grid fill enables the first-page command
        m_view->OnShowText();
        m_view->OnInitialUpdate();
        Run("SELECT n FROM nums WHERE n <= 2");
        QVERIFY(m_view->OnUpdateFirstPage());
        m_view->OnFirstPage();   // limit 0 + 100: the whole of this small result again
        QCOMPARE(Text(), QString("n\t\n———\t\n1\t\n2\t\nn\t\n———\t\n1\t\n2\t\n"));
        QCOMPARE(m_view->m_nPageLimit, 0);
    }

    void textModeReplacesTheSelectionAndKeepsTabsAndLineBreaks() {
        NewFrame("TEXT");
        Run("SELECT 1 AS one");
        QTextCursor cursor = m_view->m_wndText->textCursor();
        cursor.movePosition(QTextCursor::Start);
        cursor.movePosition(QTextCursor::EndOfLine, QTextCursor::KeepAnchor);   // "one\t"
        m_view->m_wndText->setTextCursor(cursor);
        Run("SELECT 'a' || char(9) || 'b' AS x, 'c' || char(13, 10) || 'd' AS y");
        QCOMPARE(Text(), QString("x\ty\t\n———\t———\t\na\tb\tc\nd\t\n\n———\t\n1\t\n"));
    }

    void failureInsidePagingIsShownAndRowsStay() {
        Run("SELECT n FROM nums");
        g_pResultSet->Close();   // the result can no longer be read
        m_view->OnNextPage();
        QCOMPARE(m_view->m_bShowMessage, 1);
        QVERIFY(!m_view->m_strMessage.empty());
        QVERIFY(List().isHidden());
        ExpectGridColumn0(1, 202);   // the failure came before anything was emptied

        // A statement that fails while its rows are read: the rows before it stay.
        Run("SELECT n, CASE WHEN n > 250 THEN abs(-9223372036854775807 - 1) ELSE n END AS v FROM nums");
        QCOMPARE(m_view->m_bShowMessage, 0);
        ExpectGridColumn0(1, 202);
        m_view->OnNextPage();
        QCOMPARE(m_view->m_bShowMessage, 1);
        QVERIFY(m_view->m_strMessage.find("overflow") != std::string::npos);
        ExpectGridColumn0(203, 48);
    }

    void wideAndHugeValues() {
        std::string sql = "SELECT 0 AS c0";
        for (int i = 1; i < 1000; ++i) sql += ", " + std::to_string(i) + " AS c" + std::to_string(i);
        Run(sql);
        QCOMPARE(List().GetColumnCount(), 1000);
        QCOMPARE(List().GetItemText(0, 999), std::string("999"));
        m_view->grab();

        // A 1 MB value: kept whole in the grid and drawn from its start.
        Run("SELECT n, replace(hex(zeroblob(524288)), '0', 'x') AS big FROM nums WHERE n <= 3");
        QCOMPARE(List().GetItemText(2, 1).size(), std::size_t{1 << 20});
        m_view->grab();

        NewFrame("TEXT");
        Run("SELECT replace(hex(zeroblob(524288)), '0', '名') AS big");
        const QString text = Text();
        QCOMPARE(text.count(QChar(u'名')), 1 << 20);
        QVERIFY(text.endsWith("名\t\n"));
        m_view->grab();
    }

    void f5IsForwardedToTheEditor() {
        m_frame->GetSqlInputView()->SetTextBytes("INSERT INTO log VALUES (1)\r\ngo\r\n");
        Exec("DELETE FROM log");
        QTest::keyRelease(m_view, Qt::Key_F5);
        QTRY_COMPARE(m_view->m_strMessage, std::string("Command execute success!\r\n1 rows processed."));
        QTest::keyRelease(&List(), Qt::Key_F5);   // from the grid, through the view
        QTest::qWait(50);
        Run("SELECT count(*) FROM log");
        QCOMPARE(List().GetItemText(0, 0), std::string("2"));
        // Other keys are not forwarded as F5; auto-repeat releases run nothing.
        QTest::keyRelease(&List(), Qt::Key_A);
        QKeyEvent repeat(QEvent::KeyRelease, Qt::Key_F5, Qt::NoModifier, QString(), true);
        QCoreApplication::sendEvent(m_view, &repeat);
        QTest::qWait(50);
        Run("SELECT count(*) FROM log");
        QCOMPARE(List().GetItemText(0, 0), std::string("2"));
    }
};

QTEST_MAIN(ResultViewTest)
#include "ResultViewTest.moc"
