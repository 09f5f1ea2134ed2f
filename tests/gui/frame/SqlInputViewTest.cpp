// The SQL editor in the real main window: its text as bytes with CR LF, selections, double-click
// word/line alternation, line select, find and replace, and F5 over a real SQLite file with the
// batch rules (one table of cases), plus bad input: a dead server, a 100,000-line script.
#include "FrameFixture.h"

#include "app/Commands.h"
#include "editor/BatchSplit.h"
#include "editor/FindReplaceDlg.h"

#include <Qsci/qsciscintillabase.h>

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QStyleHints>

#include <cstdlib>

using namespace frametest;

// One frame and one database serve every test function. init empties the log table and the editor
// before each one.
class SqlInputViewTest : public QObject {
    Q_OBJECT

    std::unique_ptr<SqliteDatabase> m_db;
    std::unique_ptr<CMainFrame> m_frame;

    CSqlInputView* Editor() { return m_frame->GetSqlInputView(); }
    void Execute() {
        m_frame->GetCommand(cmd::ID_EXECUTE)->trigger();
        Settle();
    }
    // Returns the v column in insertion order (rowid), as text.
    std::vector<std::string> LogValues() {
        std::vector<std::string> values;
        for (ado::RecordsetPtr rs = SqliteDatabase::Exec("SELECT v FROM log ORDER BY rowid"); !rs->IsEOF(); rs->MoveNext())
            values.push_back(ado::CellText(rs->GetCollect(0)));
        return values;
    }
    // Double-clicks like a user: press, release, press with a double-click, release.
    void DoubleClick(QPoint pos) {
        QWidget* viewport = Editor()->viewport();
        // Sent to the window at the viewport point mapped into window coordinates, so it passes
        // through the window the way a real click does.
        QTest::mouseDClick(viewport->window()->windowHandle(), Qt::LeftButton, {},
                           viewport->mapTo(viewport->window(), pos));
        Settle();
        // The next double-click is a new one, not a triple click.
        QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 50);
    }
    // Asks Scintilla for the pixel position of a byte offset within the viewport, then moves 2
    // right and 4 down so the point lands inside that character rather than on its top-left
    // corner.
    QPoint PointOf(long bytePos) {
        const long x = Editor()->SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0UL, bytePos);
        const long y = Editor()->SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0UL, bytePos);
        return QPoint(static_cast<int>(x) + 2, static_cast<int>(y) + 4);
    }

private slots:
    void initTestCase() {
        g_strDbType = "ACCESS";
        m_db = std::make_unique<SqliteDatabase>();
        m_frame = MakeFrame();
    }
    void init() {
        SqliteDatabase::Exec("DELETE FROM log");
        // Starts each test with empty text; the editor keeps focus so that key clicks go to it.
        Editor()->SetTextBytes({});
        Editor()->setFocus();
    }
    void cleanupTestCase() {
        // Clears the flag so destroying the frame does not meet unsaved text.
        Editor()->setModified(false);
        m_frame.reset();
        m_db.reset();
    }

    void typedLinesEndInCrLfAndBytesComeBackExactly() {
        QTest::keyClicks(Editor(), QStringLiteral("select 1"));
        // Return inserts CR LF, as the expected bytes show.
        QTest::keyClick(Editor(), Qt::Key_Return);
        QTest::keyClicks(Editor(), QStringLiteral("go"));
        QCOMPARE(Editor()->GetTextBytes(), std::string("select 1\r\ngo"));
        QVERIFY(Editor()->isModified());

        // Loading keeps every byte (LF alone, CR LF, NUL, Chinese) and is not a change.
        const std::string bytes("a\nb\r\n\0c\r\n中文", 14);
        // The string is built with an explicit length, so the embedded NUL and everything after it
        // are part of the text.
        Editor()->SetTextBytes(bytes);
        QCOMPARE(Editor()->GetTextBytes(), bytes);
        QVERIFY(!Editor()->isModified());
        // Loading resets the undo history as well as the modified flag.
        QVERIFY(!Editor()->isUndoAvailable());
    }

    void selectionsCountBytes() {
        Editor()->SetTextBytes("中文 abc\r\n第二行");
        Editor()->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, 0UL);
        // Each Shift+Right moves over one whole character. Two moves cover "中文", which is 6 bytes
        // in UTF-8 (3 each).
        QTest::keyClick(Editor(), Qt::Key_Right, Qt::ShiftModifier);
        QTest::keyClick(Editor(), Qt::Key_Right, Qt::ShiftModifier);
        QCOMPARE(Editor()->GetSelectedBytes(), std::string("中文"));
        // Scintilla reports selection positions as byte offsets, hence 6 rather than 2.
        QCOMPARE(Editor()->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONEND), 6L);
    }

    void doubleClicksAlternateWordAndLine() {
        Editor()->SetTextBytes("select col1 from t\r\nsecond line");
        // "select " takes bytes 0 to 6, so "col1" starts at byte 7, and byte 8 is inside the word.
        const QPoint onCol1 = PointOf(8);
        DoubleClick(onCol1);
        QCOMPARE(Editor()->GetSelectedBytes(), std::string("col1"));
        // A second double-click on the same spot selects the whole line without its CR LF; a third
        // goes back to the word.
        DoubleClick(onCol1);
        QCOMPARE(Editor()->GetSelectedBytes(), std::string("select col1 from t"));
        DoubleClick(onCol1);
        QCOMPARE(Editor()->GetSelectedBytes(), std::string("col1"));
    }

    void lineSelectTakesTheCaretsLineWithoutItsBreak() {
        Editor()->SetTextBytes("first\r\nsecond line\r\nthird");
        // "first\r\n" is 7 bytes, so byte 10 lies inside "second line".
        Editor()->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, 10UL);
        m_frame->GetCommand(cmd::ID_SELECT_LINE)->trigger();
        QCOMPARE(Editor()->GetSelectedBytes(), std::string("second line"));
        // Ctrl+L is only shown in the menu: it neither selects nor cuts the line.
        Editor()->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, 10UL);
        // The text is unchanged afterwards.
        QTest::keyClick(Editor(), Qt::Key_L, Qt::ControlModifier);
        QCOMPARE(Editor()->GetTextBytes(), std::string("first\r\nsecond line\r\nthird"));
    }

    void findAndReplace() {
        Editor()->SetTextBytes("select a from t\r\ngo\r\nselect A from u\r\ngo\r\n");
        // The dialog is created as a child of the editor, which is how findChild locates it.
        Editor()->OnEditReplace();
        auto* dlg = Editor()->findChild<CFindReplaceDlg*>();
        QVERIFY(dlg && dlg->isVisible());
        dlg->m_editFind->setText(QStringLiteral("select"));
        QVERIFY(dlg->FindNext());
        QCOMPARE(Editor()->GetSelectedBytes(), std::string("select"));
        dlg->m_editFind->setText(QStringLiteral("A"));
        dlg->m_editReplace->setText(QStringLiteral("中"));
        // With case matching on, only the capital A on the third line matches, so ReplaceAll
        // reports 1.
        dlg->m_chkCase->setChecked(true);
        QCOMPARE(dlg->ReplaceAll(), 1);
        // The replacement is stored as its UTF-8 bytes.
        QCOMPARE(Editor()->GetTextBytes(), std::string("select a from t\r\ngo\r\nselect 中 from u\r\ngo\r\n"));
        dlg->m_editFind->setText(QStringLiteral("nowhere"));
        QVERIFY(!dlg->FindNext());
        // The status label names the text that was not found.
        QVERIFY(dlg->m_lblStatus->text().contains(QStringLiteral("nowhere")));
        dlg->close();
    }

    // The batch rules: what runs, and what the result pane says afterwards.
    void batches_data() {
        QTest::addColumn<QByteArray>("setup");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("selectAll");
        QTest::addColumn<QStringList>("logAfter");
        QTest::addColumn<QByteArray>("message");   // exact, or "~text" for "contains"
        const QByteArray none;
        // The exact message expected whenever no batch ran.
        const QByteArray noBatch = QByteArray::fromStdString(editor::NoBatchRanMessage());
        // Seven rows for the running-totals case.
        const QByteArray seven = "INSERT INTO log(v) VALUES (1),(2),(3),(4),(5),(6),(7)";
        QTest::newRow("statement and separator") << none << QByteArray("INSERT INTO log(v) VALUES(1)\r\ngo\r\n") << false
            << QStringList{"1"} << QByteArray("Command execute success!\r\n1 rows processed.");
        QTest::newRow("no separator: nothing runs, and it says so") << none << QByteArray("INSERT INTO log(v) VALUES(1)")
            << false << QStringList{} << noBatch;
        // Text after the last "go" line does not run.
        QTest::newRow("three statements, two separators")
            << none << QByteArray("INSERT INTO log(v) VALUES(1)\r\ngo\r\nINSERT INTO log(v) VALUES(2)\r\ngo\r\nINSERT INTO log(v) VALUES(3)")
            << false << QStringList{"1", "2"} << QByteArray("Command execute success!\r\n2 rows processed.");
        // A batch of one byte does not run at all; it produces no error either.
        QTest::newRow("one-byte batch") << none << QByteArray("x\r\ngo\r\n") << false << QStringList{} << noBatch;
        QTest::newRow("empty batch is skipped, the rest runs")
            << none << QByteArray("INSERT INTO log(v) VALUES(1)\r\ngo\r\n\r\ngo\r\nINSERT INTO log(v) VALUES(2)\r\ngo\r\n")
            << false << QStringList{"1", "2"} << QByteArray("Command execute success!\r\n2 rows processed.");
        QTest::newRow("two go lines in a row")
            << none << QByteArray("INSERT INTO log(v) VALUES(1)\r\ngo\r\ngo\r\nINSERT INTO log(v) VALUES(2)\r\ngo\r\n")
            << false << QStringList{"1", "2"} << QByteArray("Command execute success!\r\n2 rows processed.");
        // The separator line must be exactly lowercase "go"; capitals or a trailing blank make it
        // ordinary text.
        QTest::newRow("GO in capitals") << none << QByteArray("INSERT INTO log(v) VALUES(1)\r\nGO\r\n") << false
            << QStringList{} << noBatch;
        QTest::newRow("go with a blank") << none << QByteArray("INSERT INTO log(v) VALUES(1)\r\ngo \r\n") << false
            << QStringList{} << noBatch;
        // A selection runs as one statement, "go" lines inside it included. The stored t value is
        // checked afterwards.
        QTest::newRow("selection holding go lines runs as one statement")
            << none << QByteArray("INSERT INTO log VALUES(1, 'a\r\ngo\r\nb')") << true
            << QStringList{"1"} << QByteArray("Command execute success!\r\n1 rows processed.");
        // 3 rows match v <= 3 and 4 match v > 3. The message reports 7, the sum over the batches.
        QTest::newRow("running totals 3 then 7")
            << seven << QByteArray("UPDATE log SET t = 'a' WHERE v <= 3\r\ngo\r\nUPDATE log SET t = 'b' WHERE v > 3\r\ngo\r\n")
            << false << QStringList{"1", "2", "3", "4", "5", "6", "7"} << QByteArray("Command execute success!\r\n7 rows processed.");
        // A failed batch does not stop the later ones. Only the successful insert counts, giving 1
        // row.
        QTest::newRow("failing first batch, then a good one")
            << none << QByteArray("INSERT INTO nowhere VALUES(1)\r\ngo\r\nINSERT INTO log(v) VALUES(2)\r\ngo\r\n")
            << false << QStringList{"2"} << QByteArray("Command execute success!\r\n1 rows processed.");
        QTest::newRow("failing last batch shows its error")
            << none << QByteArray("INSERT INTO log(v) VALUES(1)\r\ngo\r\nINSERT INTO nowhere VALUES(2)\r\ngo\r\n")
            << false << QStringList{"1"} << QByteArray("~nowhere");
    }
    void batches() {
        QFETCH(QByteArray, setup);
        QFETCH(QByteArray, text);
        QFETCH(bool, selectAll);
        QFETCH(QStringList, logAfter);
        QFETCH(QByteArray, message);
        // The setup runs straight on the connection, not through the editor.
        if (!setup.isEmpty()) SqliteDatabase::Exec(setup.toStdString());
        Editor()->SetTextBytes(text.toStdString());
        if (selectAll) Editor()->selectAll();
        Execute();
        std::vector<std::string> expected;
        for (const QString& v : logAfter) expected.push_back(v.toStdString());
        QCOMPARE(LogValues(), expected);
        const std::string shown = Message(*m_frame);
        if (message.startsWith('~'))
            QVERIFY2(shown.find(message.mid(1).toStdString()) != std::string::npos, shown.c_str());
        else
            QCOMPARE(shown, message.toStdString());
        // 1 means the pane shows the message rather than the grid.
        QCOMPARE(m_frame->GetResultView()->m_bShowMessage, 1);
        if (selectAll) {
            const ado::RecordsetPtr rs = SqliteDatabase::Exec("SELECT t FROM log");
            QCOMPARE(ado::CellText(rs->GetCollect(0)), std::string("a\r\ngo\r\nb"));
        }
    }

    // A query batch fills the grid once: its first page stays on show after the run.
    void queryBatchIsShownOnce() {
        std::string rows = "INSERT INTO log(v) VALUES (1)";
        for (int i = 2; i <= 300; ++i) rows += ",(" + std::to_string(i) + ")";
        SqliteDatabase::Exec(rows);
        // The pane ends on the query's grid (m_bShowMessage 0), not on the UPDATE's message.
        Editor()->SetTextBytes("UPDATE log SET t = 'x' WHERE v = 1\r\ngo\r\nSELECT v FROM log\r\ngo\r\n");
        Execute();
        CShowResultView* view = m_frame->GetResultView();
        QCOMPARE(view->m_bShowMessage, 0);
        // Fewer than the 300 rows are loaded: only the first page is on show.
        QCOMPARE(view->m_wndList.GetItemCount(), 202);
        QCOMPARE(view->m_wndList.GetItemText(0, 0), std::string("1"));
    }

    // 100,000 lines: every batch runs, the pane ends on the last outcome, the window goes on.
    void hundredThousandLineScript() {
        // One batch is two lines. 1 + 49998 + 1 = 50000 batches make 100000 lines, and the final
        // CR LF leaves an empty last line, so lines() is 100001.
        std::string script = "INSERT INTO log(v) VALUES(1)\r\ngo\r\n";
        for (int i = 0; i < 49998; ++i) script += "UPDATE log SET t = 'x' WHERE 1 = 0\r\ngo\r\n";
        script += "INSERT INTO log(v) VALUES(2)\r\ngo\r\n";
        Editor()->SetTextBytes(script);
        QCOMPARE(Editor()->lines(), 100001);
        Execute();
        // The updates match no rows (1 = 0), so only the two inserts change the log.
        QCOMPARE(LogValues(), (std::vector<std::string>{"1", "2"}));
        // The updates add 0 each, so the total stays 2.
        QCOMPARE(Message(*m_frame), std::string("Command execute success!\r\n2 rows processed."));
        // Usable afterwards: typing and another run.
        Editor()->SetTextBytes("INSERT INTO log(v) VALUES(3)\r\ngo\r\n");
        Execute();
        QCOMPARE(LogValues().size(), std::size_t{3});
    }

    // A server that goes away between batches: every later batch reports the loss, nothing
    // crashes, and the window stays usable.
    void serverDiesBetweenBatches() {
        // A missing variable fails the test rather than skipping it.
        const char* pg = std::getenv("QUORVEX_PG_CONNSTR");
        QVERIFY2(pg && *pg, "QUORVEX_PG_CONNSTR is not set: run the tests through scripts/test.sh");
        // The SQLite connection is kept so it can be restored at the end.
        const ado::ConnectionPtr sqlite = theApp.m_pConnection;
        theApp.m_pConnection = ado::Connection::Create();
        // The environment's connection string is used with "Provider=MSDASQL.1;" in front of it.
        theApp.m_pConnection->Open(std::string("Provider=MSDASQL.1;") + pg);
        {
            // A second frame, built after the connection swap. Its scope destroys it before that
            // connection is closed.
            auto frame = MakeFrame();
            // The middle batch ends its own server session with pg_terminate_backend on its own
            // pid.
            frame->GetSqlInputView()->SetTextBytes(
                "SELECT 1\r\ngo\r\nSELECT pg_terminate_backend(pg_backend_pid())\r\ngo\r\nSELECT 2\r\ngo\r\n");
            frame->GetCommand(cmd::ID_EXECUTE)->trigger();
            Settle();
            const std::string shown = Message(*frame);
            QVERIFY(frame->GetResultView()->m_bShowMessage == 1);
            QVERIFY2(!shown.empty(), "the lost connection gives an error text");
            // The message must not report success.
            QVERIFY2(shown.find("success") == std::string::npos, shown.c_str());
            QVERIFY(frame->isVisible());
            frame->GetSqlInputView()->SetTextBytes("SELECT 3\r\ngo\r\n");
            frame->GetCommand(cmd::ID_EXECUTE)->trigger();
            Settle();
            QVERIFY(!Message(*frame).empty());
            // Cleared so the scoped frame is destroyed without unsaved text.
            frame->GetSqlInputView()->setModified(false);
        }
        // Closing the lost connection may throw; that error is swallowed.
        try {
            theApp.m_pConnection->Close();
        } catch (const ado::AdoError&) {
        }
        // The shared SQLite connection goes back, and any result set from this run is dropped.
        theApp.m_pConnection = sqlite;
        g_pResultSet = nullptr;
    }
};

QTEST_MAIN(SqlInputViewTest)
#include "SqlInputViewTest.moc"
