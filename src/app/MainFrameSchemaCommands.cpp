// The frame's commands of the table tree and the SQL templates: F2, F3, F4, F6 choose the SQL
// kind, F8 reloads the tree, and the tree load of frame creation and of the table-structure
// command. Filled by the tree and template code.
#include "app/MainFrame.h"

void CMainFrame::OnSqlSelect() {}
void CMainFrame::OnSqlUpdate() {}
void CMainFrame::OnSqlInsert() {}
void CMainFrame::OnSqlDelete() {}
void CMainFrame::OnRefreshTree() {}
void CMainFrame::StartTreeLoad() {}
