/*
 * Runs find and replace for one QsciScintilla editor through the editor's own search calls. Open
 * shows or hides the replace controls and fills in the find text. FindNext searches forward from
 * the caret, and ReplaceOne replaces only a selection that already equals the find text before
 * searching again. ReplaceAll walks from the top as one undo step, while the case and whole-word
 * boxes feed every search.
 */
#include "editor/FindReplaceDlg.h"

#include <Qsci/qsciscintilla.h>

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CFindReplaceDlg::CFindReplaceDlg(QsciScintilla* editor, QWidget* parent)
    : QDialog(parent), m_editor(editor) {
    setObjectName(QStringLiteral("FindReplaceDlg"));
    m_editFind = new QLineEdit(this);
    m_editReplace = new QLineEdit(this);
    m_chkCase = new QCheckBox(QStringLiteral("区分大小写(&C)"), this);
    m_chkWord = new QCheckBox(QStringLiteral("全字匹配(&W)"), this);
    m_lblStatus = new QLabel(this);
    m_lblReplace = new QLabel(QStringLiteral("替换为(&P):"), this);
    // The buddies let the &P and &N mnemonics move focus into the matching line edit.
    m_lblReplace->setBuddy(m_editReplace);
    auto* lblFind = new QLabel(QStringLiteral("查找内容(&N):"), this);
    lblFind->setBuddy(m_editFind);

    auto* btnFind = new QPushButton(QStringLiteral("查找下一个(&F)"), this);
    // As the default button it takes Enter pressed in the line edits, so Enter finds the next
    // match.
    btnFind->setDefault(true);
    m_btnReplace = new QPushButton(QStringLiteral("替换(&R)"), this);
    m_btnReplaceAll = new QPushButton(QStringLiteral("全部替换(&A)"), this);
    auto* btnClose = new QPushButton(QStringLiteral("关闭"), this);

    auto* grid = new QGridLayout;
    grid->addWidget(lblFind, 0, 0);
    grid->addWidget(m_editFind, 0, 1);
    grid->addWidget(btnFind, 0, 2);
    grid->addWidget(m_lblReplace, 1, 0);
    grid->addWidget(m_editReplace, 1, 1);
    grid->addWidget(m_btnReplace, 1, 2);
    grid->addWidget(m_chkCase, 2, 1);
    grid->addWidget(m_btnReplaceAll, 2, 2);
    grid->addWidget(m_chkWord, 3, 1);
    grid->addWidget(btnClose, 3, 2);
    // The status label spans all three columns of the bottom row.
    grid->addWidget(m_lblStatus, 4, 0, 1, 3);
    setLayout(grid);

    connect(btnFind, &QPushButton::clicked, this, [this] { FindNext(); });
    connect(m_btnReplace, &QPushButton::clicked, this, [this] { ReplaceOne(); });
    connect(m_btnReplaceAll, &QPushButton::clicked, this, [this] {
        const int n = ReplaceAll();
        m_lblStatus->setText(QStringLiteral("已替换 %1 处。").arg(n));
    });
    // QDialog::close only hides the dialog, so the same object keeps its texts and Open can show
    // it again.
    connect(btnClose, &QPushButton::clicked, this, &QDialog::close);
}

void CFindReplaceDlg::Open(bool replace) {
    setWindowTitle(replace ? QStringLiteral("替换") : QStringLiteral("查找"));
    m_lblReplace->setVisible(replace);
    m_editReplace->setVisible(replace);
    m_btnReplace->setVisible(replace);
    m_btnReplaceAll->setVisible(replace);
    const QString selected = m_editor->selectedText();
    // A selection running over several lines is not taken as the find text; the previous find text
    // then stays.
    if (!selected.isEmpty() && !selected.contains(QLatin1Char('\n')) && !selected.contains(QLatin1Char('\r')))
        m_editFind->setText(selected);
    m_lblStatus->clear();
    show();
    raise();
    activateWindow();
    // Focus plus select-all lets typing replace the old find text at once.
    m_editFind->setFocus();
    m_editFind->selectAll();
}

bool CFindReplaceDlg::FindNext() {
    // Cleared first so a stale count or not-found message does not outlive the new search.
    m_lblStatus->clear();
    const QString what = m_editFind->text();
    if (what.isEmpty()) return false;
    // Plain text (no patterns), forward from the caret, wrapping round once.
    const bool found = m_editor->findFirst(what, false, m_chkCase->isChecked(), m_chkWord->isChecked(),
                                           true, true, -1, -1, true, false);
    if (!found) ShowNotFound();
    return found;
}

bool CFindReplaceDlg::SelectionIsMatch() const {
    const QString selected = m_editor->selectedText();
    const Qt::CaseSensitivity cs = m_chkCase->isChecked() ? Qt::CaseSensitive : Qt::CaseInsensitive;
    return !selected.isEmpty() && selected.compare(m_editFind->text(), cs) == 0;
}

bool CFindReplaceDlg::ReplaceOne() {
    // A first press on a selection that is not a match only finds and selects the next match; the
    // next press replaces it. The comparison follows the case box only.
    if (SelectionIsMatch()) m_editor->replaceSelectedText(m_editReplace->text());
    return FindNext();
}

int CFindReplaceDlg::ReplaceAll() {
    const QString what = m_editFind->text();
    if (what.isEmpty()) return 0;
    int count = 0;
    // Grouping lets every replacement be undone in one step; an empty find text returns before the
    // group is opened.
    m_editor->beginUndoAction();
    // From the top, without wrapping, so that a replacement containing the text is not found again.
    bool found = m_editor->findFirst(what, false, m_chkCase->isChecked(), m_chkWord->isChecked(), false,
                                     true, 0, 0, false, false);
    while (found) {
        // Replaces the text of the match just found; findNext then goes on after it.
        m_editor->replace(m_editReplace->text());
        ++count;
        found = m_editor->findNext();
    }
    m_editor->endUndoAction();
    return count;
}

void CFindReplaceDlg::ShowNotFound() {
    m_lblStatus->setText(QStringLiteral("找不到“%1”。").arg(m_editFind->text()));
}
