// The frame's commands of the table tree and the SQL templates: F2, F3, F4, F6 choose the SQL
// kind, F8 reloads the tree, and the tree load of frame creation and of the table-structure
// command.
#include "app/MainFrame.h"

#include "app/CoolTabCtrl.h"
#include "app/Globals.h"
#include "schema/LoadTree.h"
#include "schema/SetParm.h"
#include "schema/SqlTemplates.h"

#include <QLabel>

namespace {

// Status pane 3 takes the kind's word (shown at the next paint), the kind becomes current, and
// the SQL-kind page checks its button without a click and without being brought to the front.
void ChooseSqlType(CMainFrame& frame, const char* code) {
    if (QLabel* pane = frame.StatusPane(3)) {
        pane->setFixedWidth(50);
        pane->setText(QString::fromStdString(SqlTypeWord(code)));
    }
    g_strSqlType = code;
    const CCoolTabItem* page = frame.GetTabCtrl().GetPage(1);
    if (auto* setParm = page ? qobject_cast<CSetParm*>(page->m_pWnd) : nullptr)
        setParm->CheckSqlType(code);
}

}  // namespace

void CMainFrame::OnSqlSelect() { ChooseSqlType(*this, "SEL"); }
void CMainFrame::OnSqlUpdate() { ChooseSqlType(*this, "UPD"); }
void CMainFrame::OnSqlInsert() { ChooseSqlType(*this, "INS"); }
void CMainFrame::OnSqlDelete() { ChooseSqlType(*this, "DEL"); }
void CMainFrame::OnRefreshTree() { StartLoadTree(this); }
void CMainFrame::StartTreeLoad() { StartLoadTree(this); }
