#include "schema/LoadTree.h"

#include "app/BrenlowApp.h"
#include "app/CoolTabCtrl.h"
#include "app/MainFrame.h"
#include "schema/Leftbar.h"
#include "schema/TreeLoader.h"

void StartLoadTree(CMainFrame* pFrame) {
    if (!pFrame) return;
    const CCoolTabItem* page = pFrame->GetTabCtrl().GetPage(0);
    auto* leftbar = page ? qobject_cast<CLeftbar*>(page->m_pWnd) : nullptr;
    if (!leftbar) return;

    theApp.m_bTreeLoaded = true;
    // The loader opens a connection of its own; without a program connection it fails at once.
    std::string connectionString;
    if (theApp.m_pConnection) connectionString = theApp.m_pConnection->ConnectionString();
    leftbar->Loader().Start(std::move(connectionString),
                            [pFrame](const QString& text) { pFrame->SetStatusPrompt(text); });
}
