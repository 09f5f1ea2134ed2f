// Dialog and control numbers of the database-kind and login dialogs. Each widget carries its
// number as its object name (see ControlName), so code and tests find controls by number.
#pragma once

#include <QString>

namespace res {

// Dialogs.
inline constexpr int IDD_ORACLE_LOGIN = 130;
inline constexpr int IDD_DBTYPE = 131;
inline constexpr int IDD_SYBASE_LOGIN = 132;
inline constexpr int IDD_ACCESS_LOGIN = 133;
inline constexpr int IDD_SQLSERVER_LOGIN = 177;

// Buttons every dialog has.
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;

// Database-kind dialog.
inline constexpr int IDC_RADIO_ORACLE = 1004;
inline constexpr int IDC_RADIO_SYBASE = 1005;
inline constexpr int IDC_RADIO_ACCESS = 1006;
inline constexpr int IDC_RADIO_SQLSERVER = 1010;

// Login dialogs: the same number can mean a different field in each dialog.
inline constexpr int IDC_EDIT_USER = 1000;
inline constexpr int IDC_EDIT_PASSWORD = 1001;
inline constexpr int IDC_CHECK_SAVE_PASSWORD = 1017;
inline constexpr int IDC_ORA_SERVICE = 1002;
inline constexpr int IDC_SQL_SERVER = 1002;
inline constexpr int IDC_SQL_DATABASE = 1003;
inline constexpr int IDC_SYB_SERVER = 1016;
inline constexpr int IDC_SYB_DATABASE = 1002;
inline constexpr int IDC_ACC_OPEN_FILE = 1005;
inline constexpr int IDC_ACC_FILE = 1006;

// The object name of a dialog or control: its number as decimal text, e.g. "1004".
inline QString ControlName(int id) { return QString::number(id); }

}  // namespace res
