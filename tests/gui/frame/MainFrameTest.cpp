// The main window over a real SQLite file: panes, menus, accelerators, tool bar, left bar, the
// table-structure toggle, F5 from every place running the text once, Tab, help, closing.
#include "FrameFixture.h"

#include "app/Commands.h"
#include "app/CoolBar.h"
#include "app/CoolTabCtrl.h"
#include "schema/Leftbar.h"
#include "schema/SetParm.h"

#include <QAction>
#include <QDesktopServices>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSplitter>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>

using namespace frametest;

namespace {

// Menu contents as ids; 0 stands for a separator, -1 for the submenu "显示结果".
struct MenuSpec {
    // The title is compared with the QAction text as it stands, so it keeps its "&" mnemonic
    // marker.
    const char* title;
    std::vector<int> items;
};

// Walks the menu's actions in their order. An ordinary item's id comes from its QAction data, so
// an action with no data also yields 0 and would look like a separator.
std::vector<int> MenuIds(const QMenu* menu) {
    std::vector<int> ids;
    for (QAction* a : menu->actions()) {
        if (a->isSeparator())
            ids.push_back(0);
        else if (a->menu())
            ids.push_back(-1);
        else
            ids.push_back(a->data().toInt());
    }
    return ids;
}

// Registered as the "file" URL handler, so QDesktopServices::openUrl hands the URL to open()
// instead of starting another program. The slot name must match the string passed to
// setUrlHandler.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    // Every URL received, in order; the help test expects exactly one.
    QList<QUrl> urls;
public slots:
    void open(const QUrl& url) { urls.push_back(url); }
};

}  // namespace

// Each test function gets a fresh frame through init and cleanup, while one database serves the
// whole case.
class MainFrameTest : public QObject {
    Q_OBJECT

    std::unique_ptr<SqliteDatabase> m_db;
    std::unique_ptr<CMainFrame> m_frame;

    // Looks up the frame's QAction by numeric command id. It can be null, which
    // commandTextsKeysAndStates checks before using it.
    QAction* Cmd(int id) { return m_frame->GetCommand(id); }
    CSqlInputView* Editor() { return m_frame->GetSqlInputView(); }

private slots:
    // The status-pane checks in layoutOfTheWindow expect "ACCESS" and "srv->db", so these globals
    // are set before any frame is built.
    void initTestCase() {
        g_strDbType = "ACCESS";
        g_strServerName = "srv";
        g_strDbName = "db";
        // Created once here and released in cleanupTestCase, after the last cleanup, so the
        // connection outlives every frame.
        m_db = std::make_unique<SqliteDatabase>();
    }
    void init() {
        m_frame = MakeFrame();
        // Each test starts from an empty log table, so counts such as Count() == 1 cover only that
        // test's own runs.
        SqliteDatabase::Exec("DELETE FROM log");
    }
    void cleanup() {
        // Clears the modified flag so that text a test left changed does not count as unsaved
        // while the frame is destroyed.
        if (m_frame) m_frame->GetSqlInputView()->setModified(false);
        m_frame.reset();
        // Keeps a result set left by this frame's runs from being seen by the next test.
        g_pResultSet = nullptr;
    }
    void cleanupTestCase() { m_db.reset(); }

    void layoutOfTheWindow() {
        QCOMPARE(g_pMainFrame, m_frame.get());
        QSplitter* splitter = m_frame->GetSplitter();
        QCOMPARE(splitter->orientation(), Qt::Vertical);
        QCOMPARE(splitter->count(), 2);
        QVERIFY(qobject_cast<CShowResultView*>(splitter->widget(0)));
        QVERIFY(qobject_cast<CSqlInputView*>(splitter->widget(1)));
        QCOMPARE(g_pSqlEdit, Editor());
        // The result pane starts at half of the frame's client height.
        const int client = m_frame->height() - m_frame->menuBar()->height();
        // Index 0 is the result view. For example, with a 22-pixel menu bar the client height is
        // 700 - 22 = 678, and integer division gives 339.
        QCOMPARE(splitter->sizes().at(0), client / 2);

        // Status panes: prompts (the tree load's by now), the kind, server->database,
        // "SELETE"; fixed widths 50, 120, 50.
        QCOMPARE(m_frame->StatusPane(1)->text(), QStringLiteral("ACCESS"));
        // Server and database names are joined with "->".
        QCOMPARE(m_frame->StatusPane(2)->text(), QStringLiteral("srv->db"));
        QCOMPARE(m_frame->StatusPane(3)->text(), QStringLiteral("SELETE"));
        QCOMPARE(m_frame->StatusPane(1)->width(), 50);
        QCOMPARE(m_frame->StatusPane(2)->width(), 120);
        QCOMPARE(m_frame->StatusPane(3)->width(), 50);
        QVERIFY(m_frame->StatusPane(0)->width() > 200);   // pane 0 stretches
        // SetStatusPrompt writes pane 0 and SetStatusSqlType writes pane 3, replacing whatever
        // they showed at startup.
        m_frame->SetStatusPrompt(QStringLiteral("Load item count: 12."));
        QCOMPARE(m_frame->StatusPane(0)->text(), QStringLiteral("Load item count: 12."));
        m_frame->SetStatusSqlType(QStringLiteral("UPDATE"));
        QCOMPARE(m_frame->StatusPane(3)->text(), QStringLiteral("UPDATE"));

        // The left bar: "视图", docked left, holding the tab control with the two pages.
        CCoolBar* bar = m_frame->GetCoolBar();
        // The bar's title is compared exactly.
        QCOMPARE(bar->windowTitle(), QStringLiteral("视图"));
        QCOMPARE(m_frame->dockWidgetArea(bar), Qt::LeftDockWidgetArea);
        QVERIFY(bar->IsVisible());
        // Compared by address: the dock's content must be the frame's own tab control object, not
        // a copy.
        QCOMPARE(bar->widget(), static_cast<QWidget*>(&m_frame->GetTabCtrl()));
        CCoolTabCtrl& tabs = m_frame->GetTabCtrl();
        QCOMPARE(tabs.GetPageCount(), 2);
        // The pages are checked by class with qobject_cast, which gives null for any other type.
        QVERIFY(qobject_cast<CLeftbar*>(tabs.GetPage(0)->m_pWnd));
        QVERIFY(qobject_cast<CSetParm*>(tabs.GetPage(1)->m_pWnd));
        QCOMPARE(tabs.GetPage(0)->m_strTitle, std::string("表视图"));
        QCOMPARE(tabs.GetPage(1)->m_strTitle, std::string("SQL视图"));
        QCOMPARE(tabs.GetActivePage(), 0);
        QVERIFY(tabs.GetPage(0)->m_pWnd->isVisible());
    }

    // Checks the number of top-level menus, each title, and each menu's id list. The submenu shows
    // only as -1 here, and its own ids are checked afterwards.
    void menusInOrderWithSeparatorsAndSubmenu() {
        const std::vector<MenuSpec> expected = {
            {"文件(&F)", {32771, 32776, 32777, 57603, 57604, 0, 57665}},
            {"编辑(&E)", {57643, 0, 57635, 57634, 57632, 57637, 0, 57636, 57641, 0, 57642, 32795}},
            {"查询(&Q)", {32775, 0, 32781, 32782, 32783, 32784, 0, 32785, 32791, 32792, 0, 32794, 32796, 32797}},
            {"查看(&V)", {59392, 59393, 32779, 0, -1}},
            {"帮助(&H)", {57664, 57670}},
        };
        const QList<QAction*> top = m_frame->menuBar()->actions();
        QCOMPARE(top.size(), static_cast<qsizetype>(expected.size()));
        for (std::size_t i = 0; i < expected.size(); ++i) {
            QCOMPARE(top[static_cast<qsizetype>(i)]->text(), QString::fromUtf8(expected[i].title));
            QCOMPARE(MenuIds(top[static_cast<qsizetype>(i)]->menu()), expected[i].items);
        }
        // The last action of the fourth menu (index 3) carries the submenu.
        const QMenu* results = top[3]->menu()->actions().last()->menu();
        QCOMPARE(results->title(), QStringLiteral("显示结果"));
        QCOMPARE(MenuIds(results), (std::vector<int>{32787, 32788, 32789}));
    }

    // text is the menu text, including any tab-separated shortcut label. keys lists the real
    // shortcuts in portable form, joined by ", ". prompt is the status tip.
    void commandTextsKeysAndStates_data() {
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("prompt");
        QTest::newRow("connect") << 32771 << "连接数据库(&C)" << "" << "连接数据库";
        QTest::newRow("new") << 32776 << "新建\tCtrl+N" << "" << "新建SQL";
        QTest::newRow("open") << 32777 << "打开(&O)...\tCtrl+O" << "" << "打开文件";
        QTest::newRow("save") << 57603 << "保存(&S)\tCtrl+S" << "Ctrl+S" << "保存SQL语句";
        QTest::newRow("undo") << 57643 << "撤消(&U)\tCtrl+Z" << "Ctrl+Z, Alt+Backspace" << "Undo the last action";
        QTest::newRow("cut") << 57635 << "剪贴(&X)\tCtrl+X" << "Ctrl+X, Shift+Del" << "剪切";
        QTest::newRow("copy") << 57634 << "拷贝(&C)\tCtrl+C" << "Ctrl+C, Ctrl+Ins" << "复制";
        QTest::newRow("paste") << 57637 << "粘贴(&P)\tCtrl+V" << "Ctrl+V, Shift+Ins" << "粘贴";
        // The text shows a shortcut label while the action carries no shortcut, so the label binds
        // no key.
        QTest::newRow("find: no accelerator") << 57636 << "查找(&F)\tCtrl+F" << "" << "Find the specified text";
        QTest::newRow("line select: no accelerator") << 32795 << "行选(&L)\tCtrl+L" << "" << "";
        QTest::newRow("select all") << 57642 << "全选(&A)\tCtrl+A" << "Ctrl+A" << "Select the entire document";
        QTest::newRow("execute") << 32775 << "执行(&E)\tF5" << "F5" << "执行SQL语句";
        QTest::newRow("select kind") << 32781 << "查询(&S)\tF2" << "F2" << "";
        QTest::newRow("delete kind") << 32784 << "删除(&D)\tF6" << "F6" << "";
        QTest::newRow("refresh") << 32785 << "刷新(&F)\tF8" << "F8" << "";
        QTest::newRow("next page") << 32791 << "下一页\tPageDown" << "PgDown" << "下一页";
        QTest::newRow("first page") << 32792 << "上一页\tPageUp" << "PgUp" << "第一页";
        QTest::newRow("table structure") << 32779 << "表结构(&C)" << "" << "显示表结构";
        QTest::newRow("about") << 57664 << "关于 Quorvex..." << "" << "关于Quorvex 3.1";
        QTest::newRow("help") << 57670 << "联机帮助        F1" << "" << "Display help for current task or command";
        // Rows with empty text are commands that have an action and keys but no menu text.
        QTest::newRow("framework new") << 57600 << "" << "Ctrl+N" << "Create a new document";
        QTest::newRow("framework open") << 57601 << "" << "Ctrl+O" << "Open an existing document";
        QTest::newRow("next pane") << 57680 << "" << "Tab" << "Switch to the next window pane";
    }
    void commandTextsKeysAndStates() {
        QFETCH(int, id);
        QFETCH(QString, text);
        QFETCH(QString, keys);
        QFETCH(QString, prompt);
        QAction* action = Cmd(id);
        QVERIFY(action);
        QCOMPARE(action->text(), text);
        QStringList shortcuts;
        // PortableText gives locale-independent names such as "PgDown", which is why the keys
        // column spells them that way.
        for (const QKeySequence& k : action->shortcuts()) shortcuts << k.toString(QKeySequence::PortableText);
        QCOMPARE(shortcuts.join(QStringLiteral(", ")), keys);
        QCOMPARE(action->statusTip(), prompt);
        // The prompt goes to the status bar while the item is under the mouse.
        if (!prompt.isEmpty()) {
            // showStatusText sends a status-tip event to the frame, the same path hovering a menu
            // item takes. The frame's status bar shows it as a temporary message.
            action->showStatusText(m_frame.get());
            QCOMPARE(m_frame->statusBar()->currentMessage(), prompt);
            // Cleared so the next row starts with an empty status message.
            m_frame->statusBar()->clearMessage();
        }
    }

    void checkMarksAndDisabledItems() {
        // Enabled and checked states are recomputed from the frame's current state before any of
        // them is read.
        m_frame->UpdateCommandUI();
        QVERIFY(!Cmd(32796)->isEnabled());
        QVERIFY(!Cmd(32797)->isEnabled());
        QVERIFY(Cmd(32779)->isChecked());
        QVERIFY(Cmd(59392)->isChecked());
        QVERIFY(Cmd(59393)->isChecked());
        QVERIFY(Cmd(32787)->isChecked());   // grid: the mode without a setting
        QVERIFY(!Cmd(32788)->isChecked());
        QVERIFY(!Cmd(32791)->isEnabled());   // no result to page through yet
        QVERIFY(!Cmd(57635)->isEnabled());   // nothing selected to cut
        // After select-all, cut is enabled without another UpdateCommandUI call, so its state
        // follows the selection directly.
        Editor()->setText(QStringLiteral("select 1"));
        Editor()->selectAll();
        QVERIFY(Cmd(57635)->isEnabled());

        Cmd(59392)->trigger();   // the tool bar goes and comes back with its check mark
        QVERIFY(m_frame->GetToolBar()->isHidden());
        QVERIFY(!Cmd(59392)->isChecked());
        Cmd(59392)->trigger();
        QVERIFY(!m_frame->GetToolBar()->isHidden());
        QVERIFY(Cmd(59392)->isChecked());
    }

    void toolBarOrderAndIcons() {
        QToolBar* bar = m_frame->GetToolBar();
        QCOMPARE(bar->iconSize(), QSize(32, 32));
        std::vector<int> ids;
        for (QAction* a : bar->actions()) {
            ids.push_back(a->isSeparator() ? 0 : a->data().toInt());
            // On failure, QVERIFY2 names the action's text.
            if (!a->isSeparator()) QVERIFY2(!a->icon().isNull(), qPrintable(a->text()));
        }
        // Separators are recorded as 0, the same way MenuIds does.
        const std::vector<int> expected = {32779, 0, 32771, 32775, 32776, 32777, 57603, 0,
                                           57635, 57634, 57637, 0, 32791, 32792, 0, 57664};
        QCOMPARE(ids, expected);
    }

    void tableStructureTogglesTheBarAndItsCheckMark() {
        CCoolBar* bar = m_frame->GetCoolBar();
        // The toggle is driven through the tool bar's own button for this action. widgetForAction
        // gives null if the action is not on the bar.
        auto* button = qobject_cast<QToolButton*>(m_frame->GetToolBar()->widgetForAction(Cmd(32779)));
        QVERIFY(button);
        // The first click hides the bar and clears both the flag and the check mark; the second
        // click restores all three.
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(bar->isHidden());
        QVERIFY(!m_frame->m_bTableBarShown);
        QVERIFY(!Cmd(32779)->isChecked());
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(bar->isVisible());
        QVERIFY(m_frame->m_bTableBarShown);
        QVERIFY(Cmd(32779)->isChecked());
        // Closed by its own button, the bar comes back with the next command; the check mark
        // follows the commands, not the bar.
        bar->close();
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(bar->isVisible());
        QVERIFY(!Cmd(32779)->isChecked());
    }

    // One press of F5 runs the text exactly once, wherever the focus is and whether or not the
    // window's accelerator sees the key.
    void f5RunsTheTextOnce_data() {
        // Editor, result view and grid are each tried with the main window active and inactive.
        // The button, menu-item and tab-control rows run only with it active.
        QTest::addColumn<QString>("where");
        QTest::addColumn<bool>("active");
        for (bool active : {true, false}) {
            const char* suffix = active ? "" : ", accelerator not active";
            for (const char* where : {"editor", "result view", "grid"})
                QTest::newRow(qPrintable(QString::fromLatin1(where) + QLatin1String(suffix)))
                    << QString::fromLatin1(where) << active;
        }
        QTest::newRow("execute button") << "execute button" << true;
        QTest::newRow("execute menu item") << "execute menu item" << true;
        QTest::newRow("tab control") << "tab control" << true;
    }
    void f5RunsTheTextOnce() {
        QFETCH(QString, where);
        QFETCH(bool, active);
        // Two batches, each ended by a "go" line: one run adds one row, and the SELECT fills the
        // grid.
        Editor()->SetTextBytes("INSERT INTO log(v) VALUES(1)\r\ngo\r\nSELECT v FROM log\r\ngo\r\n");
        CShowResultView* view = m_frame->GetResultView();
        // The grid must be visible before it can take focus for the "grid" rows.
        Cmd(cmd::ID_EXECUTE)->trigger();   // a first run, so that the grid shows
        Settle();
        QVERIFY2(SqliteDatabase::Count() == 1, Message(*m_frame).c_str());
        QVERIFY(view->m_wndList.isVisible());

        QWidget* target = Editor();
        if (where == "result view") target = view;
        if (where == "grid") target = &view->m_wndList;
        if (where == "tab control") target = &m_frame->GetTabCtrl();
        target->setFocus();
        // A second top-level window. When it is activated, the key press reaches the target while
        // the main window is not the active window.
        QWidget other;
        if (!active) {
            other.show();
            other.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&other));
        }
        // These rows do not press F5, but they must also run the text exactly once.
        if (where == "execute button") {
            QTest::mouseClick(m_frame->GetToolBar()->widgetForAction(Cmd(cmd::ID_EXECUTE)), Qt::LeftButton);
        } else if (where == "execute menu item") {
            Cmd(cmd::ID_EXECUTE)->trigger();
        } else {
            // QTest::keyClick sends the press and the release straight to the target widget.
            QTest::keyClick(target, Qt::Key_F5);
        }
        Settle();
        // The first run left one row. One more run gives 2, whereas a double run would give 3.
        QCOMPARE(SqliteDatabase::Count(), 2LL);
        // The grid holds both rows returned by the SELECT.
        QCOMPARE(view->m_wndList.GetItemCount(), 2);
    }

    void tabSwitchesPanesInsteadOfTyping() {
        Editor()->SetTextBytes("select 1");
        Editor()->setFocus();
        QTest::keyClick(Editor(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(m_frame->GetResultView()));
        // The text is unchanged, so the Tab key moved focus instead of being inserted.
        QCOMPARE(Editor()->GetTextBytes(), std::string("select 1"));
        QTest::keyClick(m_frame->GetResultView(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(Editor()));
    }

    void helpOpensHelpChmThroughTheDesktop() {
        UrlCatcher catcher;
        // While the handler is set, every file: URL opened through QDesktopServices goes to the
        // catcher. It is unset right after so later tests are not affected.
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
        Cmd(cmd::ID_HELP)->trigger();
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        QCOMPARE(catcher.urls.size(), 1);
        // Help.chm is expected in the current directory, which the fixture moved to its temporary
        // directory.
        QCOMPARE(catcher.urls[0].toLocalFile(), QDir::current().absoluteFilePath(QStringLiteral("Help.chm")));
    }

    // Cancelling the save prompt keeps a working window; the execution objects go only when
    // the close goes ahead.
    void closeReleasesOnlyWhenTheCloseGoesAhead() {
        Editor()->SetTextBytes("SELECT v FROM log\r\ngo\r\n");
        SqliteDatabase::Exec("INSERT INTO log(v) VALUES(7)");
        Cmd(cmd::ID_EXECUTE)->trigger();
        Settle();
        // Set by the SELECT run.
        QVERIFY(m_frame->m_pRecordset);
        // The edit makes the text modified, so close() has to ask.
        Editor()->insert(QStringLiteral("-- changed\r\n"));
        QVERIFY(Editor()->isModified());

        QString prompt;
        // The answer must be queued before close(). The box is modal, so the single-shot timer
        // fires inside its event loop while close() is still waiting.
        AnswerNextMessageBox(QMessageBox::Cancel, &prompt);
        // With Cancel, close() returns false.
        QVERIFY(!m_frame->close());
        QCOMPARE(prompt, QStringLiteral("Save changes to New File?"));
        QVERIFY(m_frame->isVisible());
        // The command and the open recordset both survive the cancelled close.
        QVERIFY(m_frame->m_pCommand);
        QCOMPARE(m_frame->m_pRecordset->State(), static_cast<long>(ado::adStateOpen));
        // Still working: the next F5 runs.
        Editor()->SetTextBytes("INSERT INTO log(v) VALUES(8)\r\ngo\r\n");
        // SetTextBytes leaves the text unmodified, so the flag is set again by hand to keep the
        // save prompt in play.
        Editor()->setModified(true);
        Cmd(cmd::ID_EXECUTE)->trigger();
        Settle();
        // Row 7 from before plus row 8 from this run gives 2.
        QCOMPARE(SqliteDatabase::Count(), 2LL);

        SqliteDatabase::Exec("DELETE FROM log");
        Editor()->SetTextBytes("SELECT v FROM log\r\ngo\r\n");
        SqliteDatabase::Exec("INSERT INTO log(v) VALUES(9)");
        Cmd(cmd::ID_EXECUTE)->trigger();
        Settle();
        // A separate reference lets the recordset's state be read after the frame has dropped its
        // own pointer.
        const ado::RecordsetPtr open = m_frame->m_pRecordset;
        QCOMPARE(open->State(), static_cast<long>(ado::adStateOpen));
        Editor()->setModified(true);
        // No closes without saving, so the close goes ahead.
        AnswerNextMessageBox(QMessageBox::No);
        QVERIFY(m_frame->close());
        // The frame's pointer is cleared and the recordset it held is closed.
        QVERIFY(!m_frame->m_pRecordset);
        QCOMPARE(open->State(), static_cast<long>(ado::adStateClosed));
    }

    void unmodifiedTextClosesWithoutAsking() {
        Editor()->SetTextBytes("SELECT 1\r\ngo\r\n");
        QVERIFY(!Editor()->isModified());
        // No answer is queued here, so this relies on close() showing no box at all.
        QVERIFY(m_frame->close());
    }
};

QTEST_MAIN(MainFrameTest)
#include "MainFrameTest.moc"
