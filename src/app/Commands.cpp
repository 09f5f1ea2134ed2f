/*
 * Holds the one constant table, in menu order, from which the menu bar, the accelerators and the
 * tool bar are all built, and gives ways to read it by position or by id. A row whose menu is
 * Menu::None is an accelerator only; a row with a submenu name goes under that submenu of its
 * menu. The key shown after "\t" in a row's text is display only, and the binding comes from the
 * row's keys: ID_NEW_SQL shows Ctrl+N but has no keys, while the accelerator row ID_FILE_NEW
 * carries Ctrl+N. Tool-bar order comes from toolBarSlot, not table order, so ID_EXECUTE (22) sits
 * between ID_CONNECT (21) and ID_NEW_SQL (23) in group 2.
 */
#include "app/Commands.h"

#include <algorithm>

namespace cmd {

namespace {

using enum Menu;
using enum KeyScope;

// The prompts of the toolkit's own commands are its standard English ones.
constexpr CommandDef kCommands[] = {
    // id                 menu   submenu  text                      prompt                  keys                            scope   sep    bar  theme icon              bundled
    {ID_CONNECT,          File,  nullptr, "连接数据库(&C)",         "连接数据库",           {},                             Window, false, 21, "network-connect",      "connect"},
    {ID_NEW_SQL,          File,  nullptr, "新建\tCtrl+N",           "新建SQL",              {},                             Window, false, 23, "document-new",         "new"},
    {ID_OPEN_SQL,         File,  nullptr, "打开(&O)...\tCtrl+O",    "打开文件",             {},                             Window, false, 24, "document-open",        "open"},
    {ID_FILE_SAVE,        File,  nullptr, "保存(&S)\tCtrl+S",       "保存SQL语句",          {"Ctrl+S"},                     Window, false, 25, "document-save",        "save"},
    {ID_FILE_SAVE_AS,     File,  nullptr, "另存为...",              "Save the active document with a new name", {},         Window, true,  0,  "document-save-as",     nullptr},
    {ID_APP_EXIT,         File,  nullptr, "退出(&Q)",               "Quit the application; prompts to save documents", {},  Window, false, 0,  "application-exit",     nullptr},

    {ID_EDIT_UNDO,        Edit,  nullptr, "撤消(&U)\tCtrl+Z",       "Undo the last action", {"Ctrl+Z", "Alt+Backspace"},    Editor, true,  0,  "edit-undo",            nullptr},
    {ID_EDIT_CUT,         Edit,  nullptr, "剪贴(&X)\tCtrl+X",       "剪切",                 {"Ctrl+X", "Shift+Del"},        Editor, false, 31, "edit-cut",             "cut"},
    {ID_EDIT_COPY,        Edit,  nullptr, "拷贝(&C)\tCtrl+C",       "复制",                 {"Ctrl+C", "Ctrl+Ins"},         Editor, false, 32, "edit-copy",            "copy"},
    {ID_EDIT_CLEAR,       Edit,  nullptr, "删除(&D)\tDelete",       "Erase the selection",  {},                             Window, false, 0,  "edit-delete",          nullptr},
    {ID_EDIT_PASTE,       Edit,  nullptr, "粘贴(&P)\tCtrl+V",       "粘贴",                 {"Ctrl+V", "Shift+Ins"},        Editor, true,  33, "edit-paste",           "paste"},
    {ID_EDIT_FIND,        Edit,  nullptr, "查找(&F)\tCtrl+F",       "Find the specified text", {},                          Window, false, 0,  "edit-find",            nullptr},
    {ID_EDIT_REPLACE,     Edit,  nullptr, "替换(&R)\tCtrl+H",       "Replace specific text with different text", {},        Window, true,  0,  "edit-find-replace",    nullptr},
    {ID_EDIT_SELECT_ALL,  Edit,  nullptr, "全选(&A)\tCtrl+A",       "Select the entire document", {"Ctrl+A"},               Editor, false, 0,  "edit-select-all",      nullptr},
    {ID_SELECT_LINE,      Edit,  nullptr, "行选(&L)\tCtrl+L",       "",                     {},                             Window, false, 0,  nullptr,                nullptr},

    {ID_EXECUTE,          Query, nullptr, "执行(&E)\tF5",           "执行SQL语句",          {"F5"},                         Window, true,  22, "media-playback-start", "execute"},
    {ID_SQL_SELECT,       Query, nullptr, "查询(&S)\tF2",           "",                     {"F2"},                         Window, false, 0,  nullptr,                nullptr},
    {ID_SQL_UPDATE,       Query, nullptr, "更新(&U)\tF3",           "",                     {"F3"},                         Window, false, 0,  nullptr,                nullptr},
    {ID_SQL_INSERT,       Query, nullptr, "插入(&I)\tF4",           "",                     {"F4"},                         Window, false, 0,  nullptr,                nullptr},
    {ID_SQL_DELETE,       Query, nullptr, "删除(&D)\tF6",           "",                     {"F6"},                         Window, true,  0,  nullptr,                nullptr},
    {ID_REFRESH_TREE,     Query, nullptr, "刷新(&F)\tF8",           "",                     {"F8"},                         Window, false, 0,  "view-refresh",         nullptr},
    {ID_NEXT_PAGE,        Query, nullptr, "下一页\tPageDown",       "下一页",               {"PgDown"},                     Window, false, 41, "go-next",              "next_page"},
    {ID_FIRST_PAGE,       Query, nullptr, "上一页\tPageUp",         "第一页",               {"PgUp"},                       Window, true,  42, "go-first",             "first_page"},
    {ID_SAVE_GRID_AS,     Query, nullptr, "网格另存...",            "",                     {},                             Window, false, 0,  nullptr,                nullptr},
    {ID_GRID_INSERT,      Query, nullptr, "网格插入...",            "",                     {},                             Window, false, 0,  nullptr,                nullptr},
    {ID_GRID_DELETE,      Query, nullptr, "网格删除...",            "",                     {},                             Window, false, 0,  nullptr,                nullptr},

    {ID_VIEW_TOOLBAR,     View,  nullptr, "工具栏(&T)",             "Show or hide the toolbar", {},                         Window, false, 0,  nullptr,                nullptr},
    {ID_VIEW_STATUS_BAR,  View,  nullptr, "状态栏(&S)",             "Show or hide the status bar", {},                      Window, false, 0,  nullptr,                nullptr},
    {ID_TABLE_STRUCTURE,  View,  nullptr, "表结构(&C)",             "显示表结构",           {},                             Window, true,  11, "view-list-tree",       "table_structure"},
    {ID_SHOW_GRID,        View,  "显示结果", "网格(&G)",            "",                     {},                             Window, false, 0,  nullptr,                nullptr},
    {ID_SHOW_TEXT,        View,  "显示结果", "文本(&T)",            "",                     {},                             Window, false, 0,  nullptr,                nullptr},
    {ID_SHOW_LIST,        View,  "显示结果", "清单(&L)",            "",                     {},                             Window, false, 0,  nullptr,                nullptr},

    {ID_APP_ABOUT,        Help,  nullptr, "关于 Quorvex...",        "关于Quorvex 3.1",      {},                             Window, false, 51, "help-about",           "about"},
    {ID_HELP,             Help,  nullptr, "联机帮助        F1",     "Display help for current task or command", {},         Window, false, 0,  "help-contents",        nullptr},

    // Accelerators outside the menu.
    {ID_FILE_NEW,         None,  nullptr, "",                       "Create a new document", {"Ctrl+N"},                    Window, false, 0,  nullptr,                nullptr},
    {ID_FILE_OPEN,        None,  nullptr, "",                       "Open an existing document", {"Ctrl+O"},                Window, false, 0,  nullptr,                nullptr},
    {ID_NEXT_PANE,        None,  nullptr, "",                       "Switch to the next window pane", {"Tab"},              Panes,  false, 0,  nullptr,                nullptr},
};

}  // namespace

// Returns the menu-bar caption, with its &-marked mnemonic, for each top-level menu, and an empty
// string, never null, otherwise.
const char* MenuCaption(Menu menu) {
    // The switch has no default label; Menu::None, and any value outside the enumerators, falls
    // through to the shared empty result below.
    switch (menu) {
    case File: return "文件(&F)";
    case Edit: return "编辑(&E)";
    case Query: return "查询(&Q)";
    case View: return "查看(&V)";
    case Help: return "帮助(&H)";
    case None: break;
    }
    return "";
}

// The span covers the whole constexpr array in table order, so it and any pointer taken from it
// stay valid for the whole program. Unused key slots in a row are null: {} leaves both slots null
// and {"Ctrl+S"} fills only the first, so readers must skip null entries.
std::span<const CommandDef> CommandTable() { return kCommands; }

// Linear search through the table by id. It returns a pointer into the static table, or nullptr
// when no row has that id; for example 32772 lies between ID_CONNECT and ID_EXECUTE but names no
// row.
const CommandDef* FindCommand(int id) {
    // The projection compares each row's id member with the int argument, since the unscoped Id
    // converts to int. When several rows match, the first one found wins.
    const auto it = std::ranges::find(kCommands, id, &CommandDef::id);
    // The iterator is dereferenced only after the end check, so a miss never reads past the array.
    return it == std::end(kCommands) ? nullptr : &*it;
}

}  // namespace cmd
