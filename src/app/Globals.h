// State shared across the program: the login texts, the current SQL kind and table, the result
// shown last, and the main windows. Constructed in this order at program load.
#pragma once

#include "db/ado/Ado.h"

#include <string>

extern std::string g_strSqlType;     // "SEL", "UPD", "INS" or "DEL"
extern std::string g_strDbType;      // "ORACLE", "SYBASE", "ACCESS" or "SQL SERVER"
extern std::string g_strServerName;
extern std::string g_strDbName;
extern ado::RecordsetPtr g_pResultSet;
extern std::string g_strTableName;

class CMainFrame;
class CSqlInputView;
extern CMainFrame* g_pMainFrame;
extern CSqlInputView* g_pSqlEdit;
