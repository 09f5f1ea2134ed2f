// The main window: result view above the SQL editor, tool bar, status bar, and the docked
// left bar with the table tree and the SQL-kind page. Owns the execution channel (command and
// last recordset) that the editor and the result view share.
// (Sketch of the public surface other folders rely on; the frame's owner fills in the rest.)
#pragma once

#include "db/ado/Ado.h"

#include <QMainWindow>

class CShowResultView;
class CSqlInputView;
class CCoolTabCtrl;

class CMainFrame : public QMainWindow {
    Q_OBJECT
public:
    explicit CMainFrame(QWidget* parent = nullptr);
    ~CMainFrame() override;

    // Status pane 0 (prompts, loader progress), repainted at once. Safe only on the interface
    // thread; workers queue a call to it.
    void SetStatusPrompt(const QString& text);
    // Status pane 3: the SQL kind.
    void SetStatusSqlType(const QString& text);

    CShowResultView* GetResultView() const;   // splitter row 0
    CSqlInputView* GetSqlInputView() const;   // splitter row 1
    CCoolTabCtrl& GetTabCtrl();                // page 0 CLeftbar, page 1 CSetParm

    ado::CommandPtr m_pCommand;
    ado::RecordsetPtr m_pRecordset;
};
