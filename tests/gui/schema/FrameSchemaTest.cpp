// The table tree and the SQL templates inside the real main window, over a real SQLite file:
// which commands start a load, right-clicks in the tree writing templates into the editor, and
// the SQL kind chosen by F2, F3, F4, F6 and by the radio buttons.
#include "SchemaFixture.h"

#include "app/BrenlowApp.h"
#include "app/CoolBar.h"
#include "app/Commands.h"
#include "app/CoolTabCtrl.h"
#include "app/Globals.h"
#include "app/MainFrame.h"
#include "db/DbTypeDlg.h"
#include "db/LoginResources.h"
#include "editor/SqlInputView.h"
#include "schema/Leftbar.h"
#include "schema/SetParm.h"
#include "schema/TreeLoader.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <memory>

using schematest::DumpTree;
using schematest::SqliteFile;

namespace {

constexpr int kWaitMs = 60000;

}  // namespace

// Fixture for the main-window tests: QtTest runs init before and cleanup after each slot, so every
// test gets its own temporary directory, SQLite file with tables T(A, B) and U(X), application
// connection and freshly shown frame.
class FrameSchemaTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void frameCreationLoadsTree();
    void f8PressedTenTimesLeavesOneCompleteTree();
    void tableStructureLoadsOnlyWhileNoLoadHasRun();
    void kindDialogOkReloadsOnlyOnceLoaded();
    void rightClicksWriteTemplatesOfTheSelectedNode();
    void templateGoesSelectedAboveTheOldText();
    void functionKeysCheckTheKindWithoutSwitchingPage_data();
    void functionKeysCheckTheKindWithoutSwitchingPage();
    void radioClickChangesPaneThree();

private:
    // The tree page is page 0 of the tab control and the SQL-kind page is page 1; the qobject_cast
    // result is dereferenced, so each helper needs that page to hold the expected widget type.
    CLeftbar& Leftbar() { return *qobject_cast<CLeftbar*>(m_frame->GetTabCtrl().GetPage(0)->m_pWnd); }
    CSetParm& SetParm() { return *qobject_cast<CSetParm*>(m_frame->GetTabCtrl().GetPage(1)->m_pWnd); }
    QTreeWidget& Tree() { return *Leftbar().m_wndTree; }
    CSqlInputView& Editor() { return *m_frame->GetSqlInputView(); }
    QString Pane(int index) { return m_frame->StatusPane(index)->text(); }
    // Polls until the tree loader stops running or kWaitMs passes, and returns false on timeout so
    // QVERIFY fails instead of hanging.
    bool WaitForLoad() { return QTest::qWaitFor([this] { return !Leftbar().Loader().IsRunning(); }, kWaitMs); }
    std::string Expected() const;
    QTreeWidgetItem* Node(const QString& text, QTreeWidgetItem* parent = nullptr);
    void Click(QTreeWidgetItem* node, Qt::MouseButton button);
    void ClickToolButton(int command);

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_oldDir;
    std::unique_ptr<SqliteFile> m_file;
    std::unique_ptr<CMainFrame> m_frame;
};

// The current directory is a fresh empty folder, so the kind dialog finds no "ini.ini" and no kind
// is chosen.
void FrameSchemaTest::init() {
    // "ini.ini" of the kind dialog lives in the current directory.
    m_dir = std::make_unique<QTemporaryDir>();
    m_oldDir = QDir::currentPath();
    QDir::setCurrent(m_dir->path());
    m_file = std::make_unique<SqliteFile>(
        QStringLiteral("CREATE TABLE T(A TEXT, B TEXT); CREATE TABLE U(X TEXT);"));
    // The application connection is opened and the load flag cleared before the frame is built,
    // because building the frame starts a load and sets the flag, as frameCreationLoadsTree checks
    // at once.
    theApp.m_pConnection = ado::Connection::Create();
    theApp.m_pConnection->Open(m_file->ConnectionString());
    theApp.m_bTreeLoaded = false;

    m_frame = std::make_unique<CMainFrame>();
    m_frame->resize(1000, 700);
    m_frame->show();
    m_frame->activateWindow();
    // Key clicks sent to the frame only reach its shortcuts once the window is active.
    QVERIFY(QTest::qWaitForWindowActive(m_frame.get()));
}

// Teardown runs in reverse order: the frame, with its tree and loader, goes before the connection
// and the file. The old directory is restored before the temporary one is deleted.
void FrameSchemaTest::cleanup() {
    m_frame.reset();
    theApp.m_pConnection = nullptr;
    m_file.reset();
    QDir::setCurrent(m_oldDir);
    m_dir.reset();
}

// Opens a second connection and reads only the first catalogue row to learn which table comes
// first. For example, if that row names U, the result is the expanded root, then U with X, then T
// with A and B, each table collapsed.
std::string FrameSchemaTest::Expected() const {
    // T and U in the catalogue's order.
    ado::ConnectionPtr connection = ado::Connection::Create();
    connection->Open(m_file->ConnectionString());
    const ado::RecordsetPtr rows = connection->OpenSchema(ado::adSchemaColumns);
    const bool tFirst = ado::CellText(rows->GetCollect("TABLE_NAME")) == "T";
    const std::string t = "  T [-]\n    A\n    B\n", u = "  U [-]\n    X\n";
    return "表结构 [+]\n" + (tFirst ? t + u : u + t);
}

// Looks only at the parent itself and its direct children, with the tree's root as the default
// parent. Node("T") finds a table, Node("A", t) finds a column, and a miss returns null.
QTreeWidgetItem* FrameSchemaTest::Node(const QString& text, QTreeWidgetItem* parent) {
    if (!parent) parent = Tree().topLevelItem(0);
    if (parent->text(0) == text) return parent;
    for (int i = 0; i < parent->childCount(); ++i)
        if (parent->child(i)->text(0) == text) return parent->child(i);
    return nullptr;
}

// A node inside a collapsed parent has an invalid visual rect, so a column can only be clicked
// once its table is expanded.
void FrameSchemaTest::Click(QTreeWidgetItem* node, Qt::MouseButton button) {
    QVERIFY(node);
    Tree().scrollToItem(node);
    const QRect rect = Tree().visualItemRect(node);
    QVERIFY(rect.isValid());
    QTest::mouseClick(Tree().viewport(), button, Qt::NoModifier, rect.center());
}

// Clicks the toolbar widget tied to the command's action, so the command runs through the real
// button.
void FrameSchemaTest::ClickToolButton(int command) {
    QWidget* button = m_frame->GetToolBar()->widgetForAction(m_frame->GetCommand(command));
    QVERIFY(button);
    QTest::mouseClick(button, Qt::LeftButton);
}

// Pane 0 counts column rows: A, B and X give 3.
void FrameSchemaTest::frameCreationLoadsTree() {
    QVERIFY(theApp.m_bTreeLoaded);
    QVERIFY(WaitForLoad());
    QCOMPARE(DumpTree(Tree()), Expected());
    QCOMPARE(Pane(0), QStringLiteral("Load item count: 3."));
    QCOMPARE(Pane(3), QStringLiteral("SELETE"));
}

// Ten F8 presses in a row must give exactly one LoadEnded. The extra 100 ms wait lets any late
// signal from an earlier load arrive before the count is checked.
void FrameSchemaTest::f8PressedTenTimesLeavesOneCompleteTree() {
    QVERIFY(WaitForLoad());
    QSignalSpy ended(&Leftbar().Loader(), &CTreeLoader::LoadEnded);
    for (int i = 0; i < 10; ++i) QTest::keyClick(m_frame.get(), Qt::Key_F8);
    QVERIFY(Leftbar().Loader().IsRunning());
    QVERIFY(WaitForLoad());
    QTest::qWait(100);
    QCOMPARE(ended.count(), 1);
    QCOMPARE(DumpTree(Tree()), Expected());
    QCOMPARE(Pane(0), QStringLiteral("Load item count: 3."));

    // A reload shows the catalogue of the file as it is now.
    ado::CommandPtr command = ado::Command::Create();
    // The table is dropped through the application's own connection, and the next F8 must show the
    // file without U, counting only A and B.
    command->PutRefActiveConnection(theApp.m_pConnection);
    command->PutCommandText("DROP TABLE U");
    command->Execute();
    QTest::keyClick(m_frame.get(), Qt::Key_F8);
    QVERIFY(WaitForLoad());
    QCOMPARE(DumpTree(Tree()), std::string("表结构 [+]\n  T [-]\n    A\n    B\n"));
    QCOMPARE(Pane(0), QStringLiteral("Load item count: 2."));
}

void FrameSchemaTest::tableStructureLoadsOnlyWhileNoLoadHasRun() {
    QVERIFY(WaitForLoad());
    QVERIFY(!m_frame->GetCoolBar()->isHidden());

    // A load has run: the command only hides and shows the bar.
    ClickToolButton(cmd::ID_TABLE_STRUCTURE);
    QVERIFY(!Leftbar().Loader().IsRunning());
    QVERIFY(m_frame->GetCoolBar()->isHidden());
    ClickToolButton(cmd::ID_TABLE_STRUCTURE);
    QVERIFY(!Leftbar().Loader().IsRunning());
    QVERIFY(!m_frame->GetCoolBar()->isHidden());

    // No load has run yet: the command starts one.
    theApp.m_bTreeLoaded = false;
    Tree().clear();
    ClickToolButton(cmd::ID_TABLE_STRUCTURE);
    QVERIFY(theApp.m_bTreeLoaded);
    QVERIFY(Leftbar().Loader().IsRunning());
    QVERIFY(WaitForLoad());
    QCOMPARE(DumpTree(Tree()), Expected());
}

void FrameSchemaTest::kindDialogOkReloadsOnlyOnceLoaded() {
    QVERIFY(WaitForLoad());
    // Runs the OK path twice: first with no load yet, where the tree must stay empty, then after a
    // load, where it must be rebuilt.
    for (const bool loaded : {false, true}) {
        theApp.m_bTreeLoaded = loaded;
        Tree().clear();
        // No kind chosen (no "ini.ini"): OK warns, and then reloads the tree once a load has run.
        CDbTypeDlg dialog;
        dialog.show();
        QString warning;
        // The zero-delay timer fires inside the message box's modal loop, which the OK click
        // opens. It records the warning and presses OK so mouseClick can return; with no modal
        // box, warning stays empty and the comparison fails.
        QTimer::singleShot(0, [&warning] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return;
            warning = box->text();
            box->button(QMessageBox::Ok)->click();
        });
        QTest::mouseClick(dialog.findChild<QPushButton*>(res::ControlName(res::IDOK)), Qt::LeftButton);
        QCOMPARE(warning, QStringLiteral("请选择数据源!"));
        QCOMPARE(Leftbar().Loader().IsRunning(), loaded);
        // With no load started this returns at once, and the dump of the cleared tree is the empty
        // string.
        QVERIFY(WaitForLoad());
        QCOMPARE(DumpTree(Tree()), loaded ? Expected() : std::string());
    }
}

void FrameSchemaTest::rightClicksWriteTemplatesOfTheSelectedNode() {
    QVERIFY(WaitForLoad());
    QTreeWidgetItem* t = Node(QStringLiteral("T"));
    QTreeWidgetItem* u = Node(QStringLiteral("U"));
    QVERIFY(t && u);
    // Expanding T makes A and B visible, so Click can find their rects.
    t->setExpanded(true);
    QTreeWidgetItem* a = Node(QStringLiteral("A"), t);
    QTreeWidgetItem* b = Node(QStringLiteral("B"), t);

    struct Step {
        Qt::Key key;             // the kind, by its function key
        QTreeWidgetItem* select; // left-clicked first
        QTreeWidgetItem* under;  // right-clicked
        std::string firstLine;
        std::string table;
    };
    QTreeWidgetItem* root = Tree().topLevelItem(0);
    const Step steps[] = {
        {Qt::Key_F6, t, t, "DELETE FROM T", "T"},
        {Qt::Key_F6, a, a, "", "T"},                 // a column gives no DELETE
        {Qt::Key_F2, t, t, "SELECT * FROM T", "T"},
        {Qt::Key_F2, a, a, "SELECT A FROM T", "T"},
        {Qt::Key_F2, b, u, "SELECT A,B FROM T", "T"}, // the selected node, not the one clicked
        {Qt::Key_F2, root, root, "", ""},
        {Qt::Key_F4, t, t, "INSERT INTO T VALUES()", "T"},
        {Qt::Key_F4, b, b, "INSERT INTO T(B) VALUES ( /*B*/ )", "T"},
        {Qt::Key_F3, u, u, "UPDATE U SET ", "U"},
    };
    // Each step sets the SQL kind with its function key, left-clicks to select a node, then
    // right-clicks a node. The right-click must not move the current item, and the editor must
    // start with the template, selected, while g_strTableName holds its table.
    for (const Step& step : steps) {
        QTest::keyClick(m_frame.get(), step.key);
        Click(step.select, Qt::LeftButton);
        QCOMPARE(Tree().currentItem(), step.select);
        Click(step.under, Qt::RightButton);
        QCOMPARE(Tree().currentItem(), step.select);
        const std::string text = Editor().GetTextBytes();
        // When the text has no CRLF, find returns npos and substr keeps the whole text.
        QCOMPARE(text.substr(0, text.find("\r\n")), step.firstLine);
        QCOMPARE(Editor().GetSelectedBytes(), step.firstLine);
        QCOMPARE(g_strTableName, step.table);
    }
}

void FrameSchemaTest::templateGoesSelectedAboveTheOldText() {
    QVERIFY(WaitForLoad());
    // Seeding the editor with "X" shows where the template goes relative to existing text.
    Editor().SetTextBytes("X");
    QTest::keyClick(m_frame.get(), Qt::Key_F6);
    Click(Node(QStringLiteral("T")), Qt::LeftButton);
    Click(Node(QStringLiteral("T")), Qt::RightButton);
    QCOMPARE(Editor().GetTextBytes(), std::string("DELETE FROM T\r\nX"));
    QCOMPARE(Editor().GetSelectedBytes(), std::string("DELETE FROM T"));

    // The empty template adds an empty first line and leaves the caret at the start.
    Click(Tree().topLevelItem(0), Qt::LeftButton);
    Click(Tree().topLevelItem(0), Qt::RightButton);
    // The root's empty template still inserts a CRLF, so the earlier text moves down one line.
    QCOMPARE(Editor().GetTextBytes(), std::string("\r\nDELETE FROM T\r\nX"));
    QCOMPARE(Editor().GetSelectedBytes(), std::string());
    int line = -1, index = -1;
    Editor().getCursorPosition(&line, &index);
    QCOMPARE(line, 0);
    QCOMPARE(index, 0);
}

// Each row runs with a fresh frame from init, so the kind starts as SEL every time, as the first
// checks of the test assert.
void FrameSchemaTest::functionKeysCheckTheKindWithoutSwitchingPage_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("word");
    QTest::newRow("F3") << int(Qt::Key_F3) << "UPD" << "UPDATE";
    QTest::newRow("F4") << int(Qt::Key_F4) << "INS" << "INSERT";
    QTest::newRow("F6") << int(Qt::Key_F6) << "DEL" << "DELETE";
    QTest::newRow("F2") << int(Qt::Key_F2) << "SEL" << "SELECT";
}

void FrameSchemaTest::functionKeysCheckTheKindWithoutSwitchingPage() {
    QFETCH(int, key);
    QFETCH(QString, code);
    QFETCH(QString, word);
    QCOMPARE(g_strSqlType, std::string("SEL"));
    QVERIFY(SetParm().m_btnSelect->isChecked());
    QCOMPARE(Pane(3), QStringLiteral("SELETE"));

    QTest::keyClick(m_frame.get(), Qt::Key(key));
    QCOMPARE(QString::fromStdString(g_strSqlType), code);
    QCOMPARE(Pane(3), word);
    // A function key changes the kind while the tree page stays active.
    QCOMPARE(m_frame->GetTabCtrl().GetActivePage(), 0);
    const std::pair<QRadioButton*, QString> buttons[] = {{SetParm().m_btnSelect, "SEL"},
                                                         {SetParm().m_btnUpdate, "UPD"},
                                                         {SetParm().m_btnInsert, "INS"},
                                                         {SetParm().m_btnDelete, "DEL"}};
    // Exactly one radio button is checked: the one whose code matches the key's kind.
    for (const auto& [button, buttonCode] : buttons) QCOMPARE(button->isChecked(), buttonCode == code);
}

// The radio buttons sit on page 1, so the test first clicks the middle of that tab's rect to show
// the page.
void FrameSchemaTest::radioClickChangesPaneThree() {
    CCoolTabCtrl& tabs = m_frame->GetTabCtrl();
    const tabs::Rect tab = tabs.GetPage(1)->m_rect;
    QTest::mouseClick(&tabs, Qt::LeftButton, Qt::NoModifier,
                      QPoint((tab.left + tab.right) / 2, (tab.top + tab.bottom) / 2));
    QCOMPARE(tabs.GetActivePage(), 1);

    const std::tuple<QRadioButton*, std::string, QString> clicks[] = {
        {SetParm().m_btnDelete, "DEL", "DELETE"}, {SetParm().m_btnInsert, "INS", "INSERT"},
        {SetParm().m_btnUpdate, "UPD", "UPDATE"}, {SetParm().m_btnSelect, "SEL", "SELECT"}};
    for (const auto& [button, code, word] : clicks) {
        // The click lands 8 pixels from the left edge at half height, inside the button. The order
        // DEL, INS, UPD, SEL makes every click change the kind from the one before.
        QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(8, button->height() / 2));
        QVERIFY(button->isChecked());
        QCOMPARE(g_strSqlType, code);
        QCOMPARE(Pane(3), word);
    }
}

// QTEST_MAIN builds the QApplication that the frame, the dialogs and theApp's widgets need, then
// runs each private slot.
QTEST_MAIN(FrameSchemaTest)
#include "FrameSchemaTest.moc"
