// The main window: result view above the SQL editor, tool bar, status bar, and the docked
// left bar with the table tree and the SQL-kind page. Owns the execution channel (command and
// last recordset) that the editor and the result view share. Menus, accelerators and tool bar
// are built from the command table (app/Commands.h); each command is one QAction.
#pragma once

#include "db/ado/Ado.h"

#include <QMainWindow>

#include <functional>
#include <map>

class CCoolBar;
class CCoolTabCtrl;
class CShowResultView;
class CSqlInputView;
class QAction;
class QLabel;
class QMenu;
class QSplitter;
class QStatusBar;
class QToolBar;

class CMainFrame : public QMainWindow {
    Q_OBJECT
public:
    // Builds the whole window: the command and recordset bound to theApp.m_pConnection, the
    // splitter with both views, tool bar, status bar, the left bar with its two pages, and the
    // first tree load. Sets g_pMainFrame last.
    explicit CMainFrame(QWidget* parent = nullptr);
    ~CMainFrame() override;

    // Status pane 0 (prompts, loader progress), repainted at once. Safe only on the interface
    // thread; workers queue a call to it.
    void SetStatusPrompt(const QString& text);
    // Status pane 3: the SQL kind.
    void SetStatusSqlType(const QString& text);
    // The label of status pane 0..3.
    QLabel* StatusPane(int index) const;

    CShowResultView* GetResultView() const;   // splitter row 0
    CSqlInputView* GetSqlInputView() const;   // splitter row 1
    CCoolTabCtrl& GetTabCtrl();                // page 0 CLeftbar, page 1 CSetParm
    CCoolBar* GetCoolBar() const { return m_wndCoolBar; }
    QSplitter* GetSplitter() const { return m_wndSplitter; }
    QToolBar* GetToolBar() const { return m_wndToolBar; }

    // The action of a command number, or null.
    QAction* GetCommand(int id) const;
    // Binds a command to its handler. A command without a handler stays disabled, as do the
    // ones whose `enabled` says so; `checked` drives the check mark. The states are refreshed
    // by UpdateCommandUI: at the end of construction, when a menu opens and after every command.
    void SetCommandHandler(int id, std::function<void()> handler, std::function<bool()> enabled = {},
                           std::function<bool()> checked = {});
    void UpdateCommandUI();

    ado::CommandPtr m_pCommand;
    ado::RecordsetPtr m_pRecordset;
    bool m_bTableBarShown = true;   // drives the check mark of "表结构(&C)"

public slots:
    void OnExecute();          // 32775: an F5 release for the editor
    void OnTableStructure();   // 32779
    void OnOnlineHelp();       // 57670
    void OnNextPane();         // 57680 (Tab)
    // Filled by the tree and template code (MainFrameSchemaCommands.cpp).
    void OnSqlSelect();        // 32781 F2
    void OnSqlUpdate();        // 32782 F3
    void OnSqlInsert();        // 32783 F4
    void OnSqlDelete();        // 32784 F6
    void OnRefreshTree();      // 32785 F8

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct CommandState {
        QAction* action = nullptr;
        std::function<void()> handler;
        std::function<bool()> enabled;
        std::function<bool()> checked;
    };

    void CreateAdoObjects();
    void CreateClient();
    void CreateCommands();
    void CreateMenus();
    void CreateToolBar();
    void CreateStatusBar();
    void CreateCoolBar();
    void BindCommands();
    void RunCommand(int id);
    // Asks to save a modified text; true when the close may go ahead.
    bool SaveModified();
    void ReleaseExecutionObjects();
    // Starts a table-tree load (the tree code fills it in).
    void StartTreeLoad();

    QSplitter* m_wndSplitter = nullptr;
    CCoolBar* m_wndCoolBar = nullptr;
    CCoolTabCtrl* m_wndTabCtrl = nullptr;
    QStatusBar* m_wndStatusBar = nullptr;
    QToolBar* m_wndToolBar = nullptr;
    QLabel* m_statusPanes[4] = {};
    std::map<int, CommandState> m_commands;
    bool m_bSplitterSized = false;
    // Set while the F5 accelerator has run the text for a key still held: that key's own
    // release must not run it a second time.
    bool m_bExecuteKeyDown = false;
    bool m_bClipboardHasText = false;   // kept by the clipboard's change signal
};
