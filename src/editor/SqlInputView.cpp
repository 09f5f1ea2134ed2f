#include "editor/SqlInputView.h"

#include "app/Globals.h"
#include "app/MainFrame.h"
#include "db/ado/Ado.h"
#include "editor/BatchSplit.h"
#include "editor/FindReplaceDlg.h"
#include "results/ShowResultView.h"

#include <Qsci/qscicommand.h>
#include <Qsci/qscicommandset.h>
#include <Qsci/qscilexersql.h>

#include <QFontDatabase>
#include <QKeyEvent>
#include <QMouseEvent>

#include <exception>
#include <string_view>

namespace {

QFont EditorFont() {
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setFamilies({QStringLiteral("DejaVu Sans Mono"), QStringLiteral("Noto Sans Mono CJK SC")});
    font.setStyleHint(QFont::Monospace);
    font.setPointSize(10);
    return font;
}

// Keys that the main window's accelerators own (Tab: the other pane; PageUp, PageDown: the
// result pages), and Ctrl+L, which the menu shows for line select: the editor must not take
// them for its own commands.
void ReleaseFrameKeys(QsciScintilla& editor) {
    const int keys[] = {Qt::Key_Tab, Qt::Key_PageUp, Qt::Key_PageDown, QKeyCombination(Qt::CTRL, Qt::Key_L).toCombined()};
    for (QsciCommand* command : editor.standardCommands()->commands()) {
        for (int key : keys) {
            if (command->key() == key) command->setKey(0);
            if (command->alternateKey() == key) command->setAlternateKey(0);
        }
    }
}

// Runs one statement through the frame's command, keeps its result in m_pRecordset and returns
// the records-affected count. Throws ado::AdoError (E_POINTER without a command).
long RunStatement(CMainFrame& frame, std::string_view sql) {
    frame.m_pCommand->PutCommandType(ado::adCmdUnknown);
    frame.m_pCommand->PutCommandText(std::string(sql));
    long affected = 0;
    frame.m_pRecordset = frame.m_pCommand->Execute(&affected, ado::adCmdUnknown);
    return affected;
}

// Runs `step`; any failure is shown in the result pane and goes no further.
template <class Step>
void Guarded(CShowResultView& view, Step&& step) {
    try {
        step();
    } catch (const ado::AdoError& e) {
        view.ShowExecError(e.Description());
    } catch (const std::exception& e) {
        view.ShowExecError(e.what());
    } catch (...) {
        view.ShowExecError("unknown failure");
    }
}

}  // namespace

CSqlInputView::CSqlInputView(QWidget* parent) : QsciScintilla(parent) {
    g_pSqlEdit = this;
    setObjectName(QStringLiteral("SqlInputView"));
    setUtf8(true);
    setEolMode(EolWindows);
    setWrapMode(WrapNone);
    setTabWidth(4);

    auto* lexer = new QsciLexerSQL(this);
    const QFont font = EditorFont();
    lexer->setDefaultFont(font);
    lexer->setFont(font);   // every style
    setLexer(lexer);

    setMarginType(0, NumberMargin);
    setMarginLineNumbers(0, true);
    setMarginWidth(0, QStringLiteral("00000"));
    setMarginsFont(font);
    setMarginWidth(1, 0);

    ReleaseFrameKeys(*this);
}

CSqlInputView::~CSqlInputView() = default;

CMainFrame* CSqlInputView::Frame() const { return qobject_cast<CMainFrame*>(window()); }

CShowResultView* CSqlInputView::ResultView() const {
    CMainFrame* frame = Frame();
    return frame ? frame->GetResultView() : nullptr;
}

void CSqlInputView::ExecuteSql() {
    CMainFrame* frame = Frame();
    CShowResultView* view = ResultView();
    if (!frame || !view) return;

    const std::string selected = GetSelectedBytes();
    if (!selected.empty()) {
        // The selection is one statement, go lines and all.
        Guarded(*view, [&] { view->ShowExecResult(static_cast<int>(RunStatement(*frame, selected))); });
    } else {
        const std::string text = GetTextBytes();
        const editor::BatchPlan plan = editor::SplitBatches(text);
        if (plan.batches.empty()) view->ShowMessage(editor::NoBatchRanMessage());
        // Each batch shows its own outcome; a failed one shows its error and the next runs.
        int total = 0;
        for (std::string_view batch : plan.batches) {
            Guarded(*view, [&] {
                total = editor::AddToRunningTotal(total, RunStatement(*frame, batch));
                view->ShowExecResult(total);
            });
        }
    }
    frame->UpdateCommandUI();
}

std::string CSqlInputView::GetTextBytes() const {
    const long length = SendScintilla(SCI_GETLENGTH);
    if (length <= 0) return {};
    const auto* bytes = reinterpret_cast<const char*>(SendScintilla(SCI_GETCHARACTERPOINTER));
    return std::string(bytes, static_cast<std::size_t>(length));
}

void CSqlInputView::SetTextBytes(const std::string& bytes) {
    SendScintilla(SCI_CLEARALL);
    if (!bytes.empty())
        SendScintilla(SCI_APPENDTEXT, static_cast<uintptr_t>(bytes.size()), bytes.data());
    SendScintilla(SCI_EMPTYUNDOBUFFER);
    SendScintilla(SCI_SETSAVEPOINT);
}

std::string CSqlInputView::GetSelectedBytes() const {
    const long start = SendScintilla(SCI_GETSELECTIONSTART);
    const long end = SendScintilla(SCI_GETSELECTIONEND);
    if (end <= start) return {};
    const auto* bytes = reinterpret_cast<const char*>(SendScintilla(SCI_GETCHARACTERPOINTER));
    return std::string(bytes + start, static_cast<std::size_t>(end - start));
}

void CSqlInputView::OnSelectLine() {
    const long line = SendScintilla(SCI_LINEFROMPOSITION, SendScintilla(SCI_GETCURRENTPOS));
    const long start = SendScintilla(SCI_POSITIONFROMLINE, line);
    const long end = SendScintilla(SCI_GETLINEENDPOSITION, line);
    SendScintilla(SCI_SETSEL, static_cast<unsigned long>(start), end);
}

void CSqlInputView::OnEditClear() { removeSelectedText(); }

void CSqlInputView::OnEditFind() {
    if (!m_pFindDlg) m_pFindDlg = new CFindReplaceDlg(this, this);
    m_pFindDlg->Open(false);
}

void CSqlInputView::OnEditReplace() {
    if (!m_pFindDlg) m_pFindDlg = new CFindReplaceDlg(this, this);
    m_pFindDlg->Open(true);
}

void CSqlInputView::keyReleaseEvent(QKeyEvent* event) {
    // A held key's repeats are not presses.
    if (event->key() == Qt::Key_F5 && !event->isAutoRepeat()) ExecuteSql();
    QsciScintilla::keyReleaseEvent(event);
}

void CSqlInputView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || ++m_nDblClkCount != 2) {
        QsciScintilla::mouseDoubleClickEvent(event);   // selects a word
        return;
    }
    m_nDblClkCount = 0;
    OnSelectLine();
    // The button's release would move the selection's end to the mouse: the line selection is
    // put back after it.
    m_lineSelection = {SendScintilla(SCI_GETSELECTIONSTART), SendScintilla(SCI_GETSELECTIONEND)};
    event->accept();
}

void CSqlInputView::mouseReleaseEvent(QMouseEvent* event) {
    QsciScintilla::mouseReleaseEvent(event);
    if (m_lineSelection.first >= 0) {
        SendScintilla(SCI_SETSEL, static_cast<unsigned long>(m_lineSelection.first), m_lineSelection.second);
        m_lineSelection = {-1, -1};
    }
}
