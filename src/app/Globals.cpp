#include "app/BrenlowApp.h"
#include "app/Globals.h"

// One translation unit fixes the order: the application object first, then the shared state;
// they are destroyed in reverse order at program end.
CBrenlowApp theApp;
std::string g_strSqlType;
std::string g_strDbType;
std::string g_strServerName;
std::string g_strDbName;
ado::RecordsetPtr g_pResultSet;
std::string g_strTableName;

CMainFrame* g_pMainFrame = nullptr;
CSqlInputView* g_pSqlEdit = nullptr;
