// The SQL editor: the lower pane of the main window. Holds the user's SQL as UTF-8 bytes with
// CR LF line ends (positions count bytes) and runs it on the release of F5: the selection as one
// statement, or else every batch that ends with a line holding only "go".
#pragma once

#include <Qsci/qsciscintilla.h>

#include <string>
#include <utility>

class CMainFrame;
class CShowResultView;
class QKeyEvent;
class QMouseEvent;

class CSqlInputView : public QsciScintilla {
    Q_OBJECT
public:
    explicit CSqlInputView(QWidget* parent = nullptr);
    ~CSqlInputView() override;

    // Runs the selection as one statement, or else each "go"-terminated batch of the text,
    // through the frame's command; every outcome goes to the result view. Never throws.
    void ExecuteSql();

    // Writes a template (or a failed cell-update statement) into the editor as its selected
    // first line. Defined with the SQL templates (src/schema).
    void PrependSql(const std::string& sql);

    // Selects the caret's line (command "行选(&L)").
    void OnSelectLine();

    // The whole text, byte for byte (NUL bytes included).
    std::string GetTextBytes() const;
    // Replaces the whole text byte for byte and forgets the undo history.
    void SetTextBytes(const std::string& bytes);
    // The selected bytes; empty when nothing is selected.
    std::string GetSelectedBytes() const;

    // Editing commands of the menu beyond QsciScintilla's own (undo, cut, copy, paste, selectAll).
    void OnEditClear();     // deletes the selection
    void OnEditFind();      // find dialog
    void OnEditReplace();   // find-and-replace dialog

protected:
    void keyReleaseEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    CMainFrame* Frame() const;
    CShowResultView* ResultView() const;

    int m_nDblClkCount = 0;   // odd double-clicks select a word, even ones the line
    class CFindReplaceDlg* m_pFindDlg = nullptr;
    std::pair<long, long> m_lineSelection{-1, -1};   // to restore after a double-click's release
};
