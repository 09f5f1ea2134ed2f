// The editor's find and replace dialog (modeless): find the next match, replace it, or
// replace every match.
#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QsciScintilla;

class CFindReplaceDlg : public QDialog {
    Q_OBJECT
public:
    CFindReplaceDlg(QsciScintilla* editor, QWidget* parent = nullptr);

    // Shows the dialog for finding only, or for finding and replacing; the editor's selection
    // (when it is on one line) becomes the text to find.
    void Open(bool replace);

    bool FindNext();     // selects the next match after the caret; false when there is none
    bool ReplaceOne();   // replaces the selected match, then finds the next
    int ReplaceAll();    // from the top; returns the number of replacements

    QLineEdit* m_editFind = nullptr;
    QLineEdit* m_editReplace = nullptr;
    QCheckBox* m_chkCase = nullptr;
    QCheckBox* m_chkWord = nullptr;
    QLabel* m_lblStatus = nullptr;

private:
    bool SelectionIsMatch() const;
    void ShowNotFound();

    QsciScintilla* m_editor;
    QLabel* m_lblReplace = nullptr;
    QPushButton* m_btnReplace = nullptr;
    QPushButton* m_btnReplaceAll = nullptr;
};
