// The program's command numbers, shared by the menu, the accelerators and the tool bar, and the
// one table that builds all three.
#pragma once

#include <array>
#include <span>

namespace cmd {

enum Id : int {
    ID_CONNECT = 32771,          // 连接数据库 (reconnect)
    ID_EXECUTE = 32775,          // 执行 F5
    ID_NEW_SQL = 32776,          // 新建 (document)
    ID_OPEN_SQL = 32777,         // 打开 (document)
    ID_TABLE_STRUCTURE = 32779,  // 表结构: show or hide the left bar
    ID_SQL_SELECT = 32781,       // F2
    ID_SQL_UPDATE = 32782,       // F3
    ID_SQL_INSERT = 32783,       // F4
    ID_SQL_DELETE = 32784,       // F6
    ID_REFRESH_TREE = 32785,     // F8
    ID_SHOW_GRID = 32787,
    ID_SHOW_TEXT = 32788,
    ID_SHOW_LIST = 32789,
    ID_NEXT_PAGE = 32791,        // PageDown
    ID_FIRST_PAGE = 32792,       // PageUp
    ID_SAVE_GRID_AS = 32794,
    ID_SELECT_LINE = 32795,
    ID_GRID_INSERT = 32796,      // no handler: always disabled
    ID_GRID_DELETE = 32797,      // no handler: always disabled
    ID_FILE_NEW = 57600,         // Ctrl+N, the standard new document
    ID_FILE_OPEN = 57601,        // Ctrl+O, the standard open document
    ID_FILE_SAVE = 57603,
    ID_FILE_SAVE_AS = 57604,
    ID_EDIT_CLEAR = 57632,
    ID_EDIT_COPY = 57634,
    ID_EDIT_CUT = 57635,
    ID_EDIT_FIND = 57636,
    ID_EDIT_PASTE = 57637,
    ID_EDIT_REPLACE = 57641,
    ID_EDIT_SELECT_ALL = 57642,
    ID_EDIT_UNDO = 57643,
    ID_APP_ABOUT = 57664,
    ID_APP_EXIT = 57665,
    ID_HELP = 57670,             // 联机帮助: opens "Help.chm"
    ID_NEXT_PANE = 57680,        // Tab: the other splitter pane
    ID_VIEW_TOOLBAR = 59392,
    ID_VIEW_STATUS_BAR = 59393,
};

// Top-level menus, in menu-bar order.
enum class Menu { None, File, Edit, Query, View, Help };

// Where a key binding acts: in the whole window, only while the editor has the focus (the
// editing keys, which the editor also handles itself), or only inside the two panes.
enum class KeyScope { Window, Editor, Panes };

struct CommandDef {
    Id id;
    Menu menu;                 // None: an accelerator only
    const char* submenu;       // a submenu of `menu`, or nullptr
    const char* text;          // menu text; "\t" precedes the key shown
    const char* prompt;        // status-bar prompt (also the tool tip), or ""
    std::array<const char*, 2> keys;   // accelerators (portable key-sequence text)
    KeyScope scope;
    bool separatorAfter;       // in the menu
    int toolBarSlot;           // tens: the tool-bar group, units: the place in it; 0 = none
    const char* themeIcon;     // icon of the desktop theme
    const char* bundledIcon;   // fallback in the program's resources
};

// Menu-bar captions of Menu::File ... Menu::Help.
const char* MenuCaption(Menu menu);

// Every command, in menu order.
std::span<const CommandDef> CommandTable();
const CommandDef* FindCommand(int id);

}  // namespace cmd
