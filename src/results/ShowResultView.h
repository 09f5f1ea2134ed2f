// The upper pane of the main window (splitter row 0, the SQL editor is row 1): shows the
// outcome of the last execution as a grid or list of rows, as tab-separated text, or as a
// message drawn into the pane (connected, success with the row count, the error text).
// Owns the display-mode setting ("WIN"/"RESULTSHOW") and the paging commands.
#pragma once

#include "db/ado/Ado.h"
#include "grid/ResultListCtrl.h"
#include "settings/IniFile.h"

#include <QElapsedTimer>
#include <QFont>
#include <QWidget>

#include <string>
#include <vector>

class QPlainTextEdit;
class CMainFrame;

class CShowResultView : public QWidget {
    Q_OBJECT
public:
    explicit CShowResultView(QWidget* parent = nullptr);
    ~CShowResultView() override;

    // Reads the display mode from the settings and prepares the controls of its path; resets
    // the paging limit and hides both controls. Runs by itself when the view is first shown;
    // the frame calls it again for a new or opened document.
    void OnInitialUpdate();

    // Shows the result the editor stored in the frame's m_pRecordset: a closed result gives
    // the success message with `total`; an open one is filled into the grid or the text.
    // A result that is already on show is not filled a second time.
    // Throws ado::AdoError: E_POINTER without a frame or result, or a failure of a fill.
    void ShowExecResult(int total);

    // Shows the error texts of the program's connection. When the collection holds none,
    // shows fallbackDescription (the failure's own description), so the pane is never blank.
    void ShowExecError(const std::string& fallbackDescription = {});

    // Hides both controls and draws `text` into the pane (a message of the program's own).
    void ShowMessage(std::string text);

    // The fills: make `result` the current one (g_pResultSet) and show its first page.
    // Throw ado::AdoError; the rows shown so far stay.
    void FillGrid(ado::RecordsetPtr result);
    void FillText(ado::RecordsetPtr result);

public slots:
    // 32791 PageDown: the next, larger page of the current result.
    // 32792 PageUp: starts again at the first row. A failure of either is shown like an
    // execution error; the rows read so far stay.
    void OnNextPage();
    void OnFirstPage();
    // 32787, 32788, 32789: store the display mode; it takes effect at the next initial update.
    void OnShowGrid();
    void OnShowText();
    void OnShowList();

public:
    // Command states for the frame's actions.
    bool OnUpdateNextPage() const { return m_nPageLimit != 0; }
    bool OnUpdateFirstPage() const { return m_nFieldCount != 0; }   // also 32794, save grid as
    bool OnUpdateShowGrid() const { return m_nDisplayMode == 1; }   // check marks
    bool OnUpdateShowText() const { return m_nDisplayMode == 3; }
    bool OnUpdateShowList() const { return m_nDisplayMode == 2; }

    int m_bShowMessage = 1;                  // nonzero: the pane draws m_strMessage
    std::string m_strMessage;                // UTF-8
    CIniFile m_iniFile;
    int m_nDisplayMode = 1;                  // 1 grid, 2 list, 3 text (check marks only)
    std::string m_strDisplayMode;            // as read at the last initial update; "TEXT" = text
    int m_nPageLimit = 0;                    // 0: at the end; else the row limit of the next walk
    int m_nFieldCount = 0;                   // column count of the last grid fill
    CResultListCtrl m_wndList;               // grid and list modes
    QPlainTextEdit* m_wndText = nullptr;     // text mode; made at the first initial update in it
    QFont m_fontGrid;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    CMainFrame* Frame() const;
    QWidget* EditorPane() const;
    void CreateTextCtrl();
    void HideControls();
    bool IsTextPath() const { return m_strDisplayMode == "TEXT"; }
    void StoreDisplayMode(int mode);   // a results::DisplayMode
    void RunPagingCommand(bool fromFirstRow);
    void WriteTextHeading(const std::vector<ado::FieldPtr>& fields);
    void WalkGridRows(const ado::RecordsetPtr& result, const std::vector<ado::FieldPtr>& fields,
                      unsigned limit);
    void WalkTextRows(const ado::RecordsetPtr& result, const std::vector<ado::FieldPtr>& fields,
                      unsigned counter, unsigned limit);

    bool m_bInitialUpdateDone = false;
    QElapsedTimer m_lastImmediatePaint;
};
