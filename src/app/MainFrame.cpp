#include "app/MainFrame.h"

#include "app/BrenlowApp.h"
#include "app/Commands.h"
#include "app/CoolBar.h"
#include "app/CoolTabCtrl.h"
#include "app/Globals.h"
#include "editor/SqlInputView.h"
#include "results/ShowResultView.h"
#include "schema/Leftbar.h"
#include "schema/SetParm.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QToolBar>
#include <QUrl>

#include <algorithm>

// The bundled icons live in a resource file of the widget library; a static library's
// resources must be registered by name, outside any namespace.
static void InitAppResources() { Q_INIT_RESOURCE(app); }

namespace {

using namespace cmd;

// An icon of the desktop theme, else the program's own picture of it.
QIcon ThemeIcon(const char* theme, const char* bundled) {
    QIcon fallback;
    if (bundled) fallback = QIcon(QStringLiteral(":/app/icons/%1.png").arg(QLatin1String(bundled)));
    return theme ? QIcon::fromTheme(QLatin1String(theme), fallback) : fallback;
}

// Status-bar pane widths in pixels; pane 0 stretches.
constexpr int kPaneWidths[4] = {0, 50, 120, 50};
constexpr const char* kIdlePrompt = "Ready";
constexpr const char* kInitialSqlType = "SELETE";
constexpr const char* kHelpFile = "Help.chm";
constexpr const char* kAppTitleSuffix = " - Quorvex";

}  // namespace

CMainFrame::CMainFrame(QWidget* parent) : QMainWindow(parent) {
    InitAppResources();
    setObjectName(QStringLiteral("MainFrame"));

    // A failure to make or bind the execution objects is reported, and the frame is made all
    // the same; executions then report the missing command through the result pane.
    CreateAdoObjects();

    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect avail = screen->availableGeometry();
        resize(std::min(1024, avail.width()), std::min(720, avail.height()));
    }
    CreateClient();
    CreateCommands();
    CreateMenus();
    CreateToolBar();
    CreateStatusBar();
    CreateCoolBar();
    BindCommands();
    UpdateCommandUI();

    // One press of F5 runs the text once: see eventFilter.
    GetCommand(ID_EXECUTE)->installEventFilter(this);
    qApp->installEventFilter(this);

    // The user types first: the editor has the focus when the window comes up.
    GetSqlInputView()->setFocus();
    StartTreeLoad();
    g_pMainFrame = this;
}

CMainFrame::~CMainFrame() {
    if (qApp) qApp->removeEventFilter(this);
    if (g_pMainFrame == this) g_pMainFrame = nullptr;
}

void CMainFrame::CreateAdoObjects() {
    try {
        // There is no empty recordset to make: m_pRecordset stays null until the first execution.
        m_pCommand = ado::Command::Create();
        m_pCommand->PutRefActiveConnection(theApp.m_pConnection);
    } catch (const ado::AdoError&) {
        QMessageBox::warning(this, QStringLiteral("Quorvex"),
                             QString::fromStdString(ado::GetAdoErrorText(theApp.m_pConnection)));
    }
}

void CMainFrame::CreateClient() {
    m_wndSplitter = new QSplitter(Qt::Vertical, this);
    m_wndSplitter->setObjectName(QStringLiteral("Splitter"));
    m_wndSplitter->setChildrenCollapsible(false);
    m_wndSplitter->addWidget(new CShowResultView(m_wndSplitter));
    m_wndSplitter->addWidget(new CSqlInputView(m_wndSplitter));
    setCentralWidget(m_wndSplitter);
}

void CMainFrame::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (m_bSplitterSized) return;
    m_bSplitterSized = true;
    // The result pane takes half of the frame's client height; the editor the rest.
    const int clientHeight = height() - (menuBar() ? menuBar()->height() : 0);
    const int upper = clientHeight / 2;
    const int total = std::max(m_wndSplitter->height() - m_wndSplitter->handleWidth(), upper + 1);
    m_wndSplitter->setSizes({upper, total - upper});
}

void CMainFrame::CreateCommands() {
    for (const CommandDef& def : CommandTable()) {
        auto* action = new QAction(QString::fromUtf8(def.text), this);
        action->setObjectName(QStringLiteral("cmd%1").arg(static_cast<int>(def.id)));
        action->setData(static_cast<int>(def.id));
        action->setStatusTip(QString::fromUtf8(def.prompt));
        if (*def.prompt) action->setToolTip(QString::fromUtf8(def.prompt));
        action->setIcon(ThemeIcon(def.themeIcon, def.bundledIcon));
        QList<QKeySequence> keys;
        for (const char* key : def.keys)
            if (key) keys.push_back(QKeySequence::fromString(QLatin1String(key), QKeySequence::PortableText));
        action->setShortcuts(keys);
        switch (def.scope) {
        case KeyScope::Window:
            action->setShortcutContext(Qt::WindowShortcut);
            addAction(action);
            break;
        case KeyScope::Editor:
            action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
            GetSqlInputView()->addAction(action);
            break;
        case KeyScope::Panes:
            action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
            m_wndSplitter->addAction(action);
            break;
        }
        // Holding F5 runs the text once, not once per repeat.
        if (def.id == ID_EXECUTE) action->setAutoRepeat(false);
        action->setEnabled(false);
        const int id = def.id;
        connect(action, &QAction::triggered, this, [this, id] { RunCommand(id); });
        m_commands[id].action = action;
    }
}

void CMainFrame::CreateMenus() {
    QMenu* menus[6] = {};
    std::map<std::pair<int, std::string>, QMenu*> submenus;
    for (const CommandDef& def : CommandTable()) {
        if (def.menu == Menu::None) continue;
        const int m = static_cast<int>(def.menu);
        if (!menus[m]) {
            menus[m] = menuBar()->addMenu(QString::fromUtf8(MenuCaption(def.menu)));
            connect(menus[m], &QMenu::aboutToShow, this, &CMainFrame::UpdateCommandUI);
        }
        QMenu* menu = menus[m];
        if (def.submenu) {
            QMenu*& sub = submenus[{m, def.submenu}];
            if (!sub) sub = menu->addMenu(QString::fromUtf8(def.submenu));
            menu = sub;
        }
        menu->addAction(GetCommand(def.id));
        if (def.separatorAfter) menu->addSeparator();
    }
}

void CMainFrame::CreateToolBar() {
    m_wndToolBar = new QToolBar(QStringLiteral("Standard"), this);
    m_wndToolBar->setObjectName(QStringLiteral("ToolBar"));
    m_wndToolBar->setIconSize(QSize(32, 32));
    m_wndToolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    std::vector<const CommandDef*> buttons;
    for (const CommandDef& def : CommandTable())
        if (def.toolBarSlot) buttons.push_back(&def);
    std::ranges::sort(buttons, {}, &CommandDef::toolBarSlot);
    int group = -1;
    for (const CommandDef* def : buttons) {
        if (group >= 0 && def->toolBarSlot / 10 != group) m_wndToolBar->addSeparator();
        group = def->toolBarSlot / 10;
        m_wndToolBar->addAction(GetCommand(def->id));
    }
    addToolBar(Qt::TopToolBarArea, m_wndToolBar);
}

void CMainFrame::CreateStatusBar() {
    m_wndStatusBar = statusBar();
    m_wndStatusBar->setObjectName(QStringLiteral("StatusBar"));
    const QString texts[4] = {QString::fromLatin1(kIdlePrompt), QString::fromStdString(g_strDbType),
                              QString::fromStdString(g_strServerName + "->" + g_strDbName),
                              QString::fromLatin1(kInitialSqlType)};
    for (int i = 0; i < 4; ++i) {
        auto* pane = new QLabel(texts[i], m_wndStatusBar);
        pane->setObjectName(QStringLiteral("StatusPane%1").arg(i));
        if (i == 0) {
            m_wndStatusBar->addWidget(pane, 1);
        } else {
            pane->setFixedWidth(kPaneWidths[i]);
            pane->setToolTip(texts[i]);
            m_wndStatusBar->addPermanentWidget(pane);
        }
        m_statusPanes[i] = pane;
    }
}

void CMainFrame::CreateCoolBar() {
    m_wndCoolBar = new CCoolBar(QStringLiteral("视图"), this);
    m_wndTabCtrl = new CCoolTabCtrl(m_wndCoolBar);
    m_wndTabCtrl->setObjectName(QStringLiteral("TabCtrl"));
    m_wndTabCtrl->setGeometry(0, 0, 100, 100);
    m_wndTabCtrl->AddPage(new CLeftbar, "表视图", ThemeIcon("x-office-spreadsheet", "page_tables"));
    m_wndTabCtrl->AddPage(new CSetParm, "SQL视图", ThemeIcon("text-x-generic", "page_sql"));
    m_wndCoolBar->SetChild(m_wndTabCtrl);
    addDockWidget(Qt::LeftDockWidgetArea, m_wndCoolBar);
    resizeDocks({m_wndCoolBar}, {CCoolBar::kDefaultSize.width()}, Qt::Horizontal);
    m_wndTabCtrl->UpdateLayout();
}

void CMainFrame::BindCommands() {
    CSqlInputView* editor = GetSqlInputView();
    CShowResultView* view = GetResultView();
    const auto hasSelection = [editor] { return editor->hasSelectedText(); };
    const auto hasText = [editor] { return editor->length() > 0; };

    SetCommandHandler(ID_EDIT_UNDO, [editor] { editor->undo(); }, [editor] { return editor->isUndoAvailable(); });
    SetCommandHandler(ID_EDIT_CUT, [editor] { editor->cut(); }, hasSelection);
    SetCommandHandler(ID_EDIT_COPY, [editor] { editor->copy(); }, hasSelection);
    SetCommandHandler(ID_EDIT_CLEAR, [editor] { editor->OnEditClear(); }, hasSelection);
    // The clipboard is read only when it changes, not at every keystroke's state update: on X11
    // each read is a round trip to the program that owns it.
    const auto readClipboard = [this] { m_bClipboardHasText = !QGuiApplication::clipboard()->text().isEmpty(); };
    readClipboard();
    SetCommandHandler(ID_EDIT_PASTE, [editor] { editor->paste(); }, [this] { return m_bClipboardHasText; });
    SetCommandHandler(ID_EDIT_FIND, [editor] { editor->OnEditFind(); }, hasText);
    SetCommandHandler(ID_EDIT_REPLACE, [editor] { editor->OnEditReplace(); }, hasText);
    SetCommandHandler(ID_EDIT_SELECT_ALL, [editor] { editor->selectAll(); }, hasText);
    SetCommandHandler(ID_SELECT_LINE, [editor] { editor->OnSelectLine(); });

    SetCommandHandler(ID_EXECUTE, [this] { OnExecute(); });
    SetCommandHandler(ID_SQL_SELECT, [this] { OnSqlSelect(); });
    SetCommandHandler(ID_SQL_UPDATE, [this] { OnSqlUpdate(); });
    SetCommandHandler(ID_SQL_INSERT, [this] { OnSqlInsert(); });
    SetCommandHandler(ID_SQL_DELETE, [this] { OnSqlDelete(); });
    SetCommandHandler(ID_REFRESH_TREE, [this] { OnRefreshTree(); });
    SetCommandHandler(ID_NEXT_PAGE, [view] { view->OnNextPage(); }, [view] { return view->OnUpdateNextPage(); });
    SetCommandHandler(ID_FIRST_PAGE, [view] { view->OnFirstPage(); }, [view] { return view->OnUpdateFirstPage(); });
    SetCommandHandler(ID_SHOW_GRID, [view] { view->OnShowGrid(); }, {}, [view] { return view->OnUpdateShowGrid(); });
    SetCommandHandler(ID_SHOW_TEXT, [view] { view->OnShowText(); }, {}, [view] { return view->OnUpdateShowText(); });
    SetCommandHandler(ID_SHOW_LIST, [view] { view->OnShowList(); }, {}, [view] { return view->OnUpdateShowList(); });

    SetCommandHandler(ID_VIEW_TOOLBAR, [this] { m_wndToolBar->setVisible(m_wndToolBar->isHidden()); }, {},
                      [this] { return !m_wndToolBar->isHidden(); });
    SetCommandHandler(ID_VIEW_STATUS_BAR, [this] { m_wndStatusBar->setVisible(m_wndStatusBar->isHidden()); }, {},
                      [this] { return !m_wndStatusBar->isHidden(); });
    SetCommandHandler(ID_TABLE_STRUCTURE, [this] { OnTableStructure(); }, {}, [this] { return m_bTableBarShown; });
    SetCommandHandler(ID_APP_EXIT, [this] { close(); });
    SetCommandHandler(ID_HELP, [this] { OnOnlineHelp(); });
    SetCommandHandler(ID_NEXT_PANE, [this] { OnNextPane(); });

    // Editing states follow the editor and the clipboard.
    connect(editor, &QsciScintilla::selectionChanged, this, &CMainFrame::UpdateCommandUI);
    connect(editor, &QsciScintilla::textChanged, this, &CMainFrame::UpdateCommandUI);
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, [this, readClipboard] {
        readClipboard();
        UpdateCommandUI();
    });
}

QAction* CMainFrame::GetCommand(int id) const {
    const auto it = m_commands.find(id);
    return it == m_commands.end() ? nullptr : it->second.action;
}

void CMainFrame::SetCommandHandler(int id, std::function<void()> handler, std::function<bool()> enabled,
                                   std::function<bool()> checked) {
    const auto it = m_commands.find(id);
    if (it == m_commands.end()) return;
    CommandState& state = it->second;
    state.handler = std::move(handler);
    state.enabled = std::move(enabled);
    state.checked = std::move(checked);
    state.action->setCheckable(static_cast<bool>(state.checked));
}

void CMainFrame::UpdateCommandUI() {
    for (auto& [id, state] : m_commands) {
        state.action->setEnabled(state.handler && (!state.enabled || state.enabled()));
        if (state.checked) state.action->setChecked(state.checked());
    }
}

void CMainFrame::RunCommand(int id) {
    const auto it = m_commands.find(id);
    if (it == m_commands.end() || !it->second.handler) return;
    it->second.handler();
    // A frame closed by its handler is deleted later, not here: it still exists.
    UpdateCommandUI();
}

void CMainFrame::SetStatusPrompt(const QString& text) {
    m_statusPanes[0]->setText(text);
    m_statusPanes[0]->repaint();
}

void CMainFrame::SetStatusSqlType(const QString& text) {
    m_statusPanes[3]->setText(text);
    m_statusPanes[3]->repaint();
}

QLabel* CMainFrame::StatusPane(int index) const {
    return index >= 0 && index < 4 ? m_statusPanes[index] : nullptr;
}

CShowResultView* CMainFrame::GetResultView() const {
    return static_cast<CShowResultView*>(m_wndSplitter->widget(0));
}

CSqlInputView* CMainFrame::GetSqlInputView() const {
    return static_cast<CSqlInputView*>(m_wndSplitter->widget(1));
}

CCoolTabCtrl& CMainFrame::GetTabCtrl() { return *m_wndTabCtrl; }

void CMainFrame::OnExecute() {
    // The editor runs its text on an F5 release; posted, so it runs after this handler.
    QCoreApplication::postEvent(GetSqlInputView(), new QKeyEvent(QEvent::KeyRelease, Qt::Key_F5, Qt::NoModifier));
}

void CMainFrame::OnTableStructure() {
    if (!theApp.m_bTreeLoaded) StartTreeLoad();
    m_wndCoolBar->setVisible(m_wndCoolBar->isHidden());
    m_bTableBarShown = !m_bTableBarShown;
}

void CMainFrame::OnOnlineHelp() {
    // Opened by the desktop by relative name; a missing file is the desktop's to report.
    QDesktopServices::openUrl(QUrl::fromLocalFile(QDir::current().absoluteFilePath(QLatin1String(kHelpFile))));
}

void CMainFrame::OnNextPane() {
    QWidget* editor = GetSqlInputView();
    QWidget* focus = QApplication::focusWidget();
    const bool inEditor = focus && (focus == editor || editor->isAncestorOf(focus));
    (inEditor ? static_cast<QWidget*>(GetResultView()) : editor)->setFocus(Qt::TabFocusReason);
}

bool CMainFrame::eventFilter(QObject* watched, QEvent* event) {
    // The F5 accelerator runs the text on the key's press (through OnExecute). The key's own
    // release, which the editor, the result view and the grid act on as well, is then dropped,
    // so that one press never runs the text twice.
    if (event->type() == QEvent::Shortcut && watched == GetCommand(ID_EXECUTE)) {
        m_bExecuteKeyDown = true;
    } else if (event->type() == QEvent::KeyRelease && event->spontaneous() && m_bExecuteKeyDown) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_F5) {
            if (!key->isAutoRepeat()) m_bExecuteKeyDown = false;
            return true;
        }
    } else if (event->type() == QEvent::WindowDeactivate && watched == this) {
        // The release of a key pressed here may go to another window.
        m_bExecuteKeyDown = false;
    }
    return QMainWindow::eventFilter(watched, event);
}

bool CMainFrame::SaveModified() {
    CSqlInputView* editor = GetSqlInputView();
    if (!editor->isModified()) return true;
    QString title = windowTitle();
    const qsizetype suffix = title.lastIndexOf(QLatin1String(kAppTitleSuffix));
    title = suffix > 0 ? title.left(suffix) : QStringLiteral("New File");
    const auto answer = QMessageBox::question(this, QStringLiteral("Quorvex"),
                                              QStringLiteral("Save changes to %1?").arg(title),
                                              QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                                              QMessageBox::Yes);
    if (answer == QMessageBox::No) return true;
    if (answer != QMessageBox::Yes) return false;
    RunCommand(ID_FILE_SAVE);
    // A save that was cancelled, failed or is not available keeps the window open.
    return !editor->isModified();
}

void CMainFrame::ReleaseExecutionObjects() {
    try {
        if (m_pCommand && m_pCommand->State() != ado::adStateClosed) m_pCommand = nullptr;
    } catch (const ado::AdoError&) {
        m_pCommand = nullptr;
    }
    try {
        if (m_pRecordset && m_pRecordset->State() != ado::adStateClosed) {
            m_pRecordset->Close();
            m_pRecordset = nullptr;
        }
    } catch (const ado::AdoError&) {
        // A result whose server is gone cannot be closed cleanly; it is dropped all the same.
        m_pRecordset = nullptr;
    }
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    // The execution objects go only when the close really goes ahead: cancelling the save
    // prompt leaves a working window.
    if (!SaveModified()) {
        event->ignore();
        return;
    }
    ReleaseExecutionObjects();
    QMainWindow::closeEvent(event);
}
