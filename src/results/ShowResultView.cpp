#include "results/ShowResultView.h"

#include "app/BrenlowApp.h"
#include "app/Globals.h"
#include "app/MainFrame.h"
#include "results/ResultLayout.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QSplitter>

#include <exception>
#include <vector>

namespace {

// Fields of a result looked up once per walk; each cell is then one read of its text.
std::vector<ado::FieldPtr> FieldsOf(const ado::RecordsetPtr& result) {
    ado::FieldsPtr fields = result->GetFields();
    const long n = fields->Count();
    std::vector<ado::FieldPtr> list;
    list.reserve(static_cast<std::size_t>(n));
    for (long i = 0; i < n; ++i) list.push_back(fields->Item(i));
    return list;
}

void AppendRowLine(std::string& out, const std::vector<ado::FieldPtr>& fields) {
    for (const auto& field : fields) {
        field->AppendCellText(out);
        out.push_back('\t');
    }
    out.push_back('\n');
}

// Holds a widget's repaints back while many rows go in, whatever way the walk ends.
class UpdatesPaused {
public:
    explicit UpdatesPaused(QWidget& widget) : m_widget(widget), m_was(widget.updatesEnabled()) {
        m_widget.setUpdatesEnabled(false);
    }
    ~UpdatesPaused() { m_widget.setUpdatesEnabled(m_was); }
    UpdatesPaused(const UpdatesPaused&) = delete;
    UpdatesPaused& operator=(const UpdatesPaused&) = delete;

private:
    QWidget& m_widget;
    bool m_was;
};

// Text output goes in at the caret, replacing a selection. It is gathered first and put in
// with one insertion; a walk that fails still inserts what it gathered.
class CaretOutput {
public:
    explicit CaretOutput(QPlainTextEdit& edit) : m_edit(edit) {}
    ~CaretOutput() { Flush(); }
    CaretOutput(const CaretOutput&) = delete;
    CaretOutput& operator=(const CaretOutput&) = delete;
    std::string& text() { return m_text; }
    void Flush() {
        if (m_text.empty()) return;
        QTextCursor cursor = m_edit.textCursor();
        cursor.insertText(QString::fromStdString(m_text));
        m_edit.setTextCursor(cursor);
        m_text.clear();
    }

private:
    QPlainTextEdit& m_edit;
    std::string m_text;
};

constexpr int kMessageMargin = 4;
constexpr qint64 kFrameMilliseconds = 16;

}  // namespace

CShowResultView::CShowResultView(QWidget* parent)
    : QWidget(parent), m_strMessage(results::kConnectedMessage), m_wndList(this) {
    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(true);
    m_wndList.setFrameShape(QFrame::StyledPanel);
    m_wndList.hide();
}

CShowResultView::~CShowResultView() = default;

void CShowResultView::OnInitialUpdate() {
    m_bInitialUpdateDone = true;
    m_wndList.setGeometry(rect());
    m_nPageLimit = 0;
    m_strDisplayMode = m_iniFile.GetValue(results::kSettingsSection, results::kDisplayModeKey, "");
    const results::DisplayMode mode = results::ParseDisplayMode(m_strDisplayMode);
    if (mode == results::kText) CreateTextCtrl();
    if (mode == results::kGrid) m_wndList.SetGridStyles(true);
    HideControls();
    m_nDisplayMode = mode;
}

void CShowResultView::CreateTextCtrl() {
    if (m_wndText) return;
    m_wndText = new QPlainTextEdit(this);
    m_wndText->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_wndText->setFrameShape(QFrame::StyledPanel);
    // Output is a log: it cannot be undone, and the undo history of large results would
    // hold their text twice.
    m_wndText->setUndoRedoEnabled(false);
    m_wndText->setGeometry(rect());
    m_wndText->hide();
}

void CShowResultView::ShowExecResult(int total) {
    CMainFrame* frame = Frame();
    if (!frame) throw ado::AdoError::pointer();
    const ado::RecordsetPtr result = frame->m_pRecordset;
    if (!result) throw ado::AdoError::pointer();

    if (result->State() == ado::adStateClosed) {
        ShowMessage(results::SuccessMessage(total));
        // Painted at once so that the message shows while a batch runs on, but not more
        // often than once a frame.
        if (!m_lastImmediatePaint.isValid() || m_lastImmediatePaint.elapsed() >= kFrameMilliseconds) {
            repaint();
            m_lastImmediatePaint.start();
        }
        return;
    }
    // A result already on show is not filled again: the fill would read on from where the
    // first one stopped and show the rest (or nothing) as if it were the result.
    if (result == g_pResultSet) return;
    if (IsTextPath())
        FillText(result);
    else
        FillGrid(result);
}

void CShowResultView::ShowExecError(const std::string& fallbackDescription) {
    ShowMessage(results::ErrorMessage(ado::GetAdoErrorText(theApp.m_pConnection), fallbackDescription));
}

void CShowResultView::FillGrid(ado::RecordsetPtr result) {
    g_pResultSet = result;
    m_bShowMessage = 0;
    update();

    m_fontGrid = QFont();
    m_fontGrid.setFamilies({QStringLiteral("宋体"), QStringLiteral("SimSun"),
                            QStringLiteral("Noto Serif CJK SC")});
    m_wndList.setFont(m_fontGrid);

    m_wndList.setGeometry(rect());
    m_wndList.show();
    m_wndList.DeleteAllItems();
    m_wndList.DeleteAllColumns();

    const std::vector<ado::FieldPtr> fields = FieldsOf(result);
    m_nFieldCount = static_cast<int>(fields.size());
    std::vector<CResultListCtrl::Column> columns;
    columns.reserve(fields.size());
    for (const auto& field : fields)
        columns.push_back({field->Name(), results::GridColumnWidth(field->DefinedSize(), field->Name())});
    m_wndList.AppendColumns(std::move(columns));
    WalkGridRows(result, fields, results::kFirstPageLimit);
    m_nPageLimit = result->IsEOF() ? 0 : results::kFirstPageLimit;
}

void CShowResultView::FillText(ado::RecordsetPtr result) {
    g_pResultSet = result;
    m_bShowMessage = 0;
    update();
    CreateTextCtrl();   // made by the initial update that chose this path; here for safety
    m_wndText->setGeometry(rect());
    m_wndText->show();
    m_wndText->textCursor().removeSelectedText();

    const std::vector<ado::FieldPtr> fields = FieldsOf(result);
    WriteTextHeading(fields);
    m_nPageLimit = 0;
    WalkTextRows(result, fields, 0, results::kFirstPageLimit);
    m_nPageLimit = result->IsEOF() ? 0 : results::kFirstPageLimit;
}

void CShowResultView::WalkGridRows(const ado::RecordsetPtr& result, const std::vector<ado::FieldPtr>& fields,
                                   unsigned limit) {
    const int n = static_cast<int>(fields.size());
    UpdatesPaused paused(m_wndList);
    results::WalkGridPage(
        limit, [&] { return result->IsEOF(); },
        [&] {
            const int last = m_wndList.InsertItem(m_wndList.GetItemCount(),
                                                  n > 0 ? fields[0]->CellText() : std::string());
            for (int i = 1; i < n; ++i) m_wndList.SetItemText(last, i, fields[i]->CellText());
            result->MoveNext();
            return last;
        });
}

void CShowResultView::WriteTextHeading(const std::vector<ado::FieldPtr>& fields) {
    CaretOutput out(*m_wndText);
    for (const auto& field : fields) results::AppendTextCell(out.text(), field->Name());
    out.text() += '\n';
    out.text() += results::TextUnderlineLine(fields.size());
}

void CShowResultView::WalkTextRows(const ado::RecordsetPtr& result, const std::vector<ado::FieldPtr>& fields,
                                   unsigned counter, unsigned limit) {
    CaretOutput out(*m_wndText);
    results::WalkTextPage(
        counter, limit, [&] { return result->IsEOF(); },
        [&] {
            AppendRowLine(out.text(), fields);
            result->MoveNext();
        });
}

void CShowResultView::OnNextPage() { RunPagingCommand(false); }

void CShowResultView::OnFirstPage() { RunPagingCommand(true); }

void CShowResultView::RunPagingCommand(bool fromFirstRow) {
    const ado::RecordsetPtr result = g_pResultSet;
    if (!result) return;   // nothing was ever shown; the commands are disabled then
    try {
        const std::vector<ado::FieldPtr> fields = FieldsOf(result);
        const unsigned start = static_cast<unsigned>(m_nPageLimit);
        m_nPageLimit = static_cast<int>(start + results::kPageStep);
        const unsigned limit = static_cast<unsigned>(m_nPageLimit);
        if (IsTextPath() && m_wndText) {
            unsigned counter = start;
            if (fromFirstRow) {
                // Starting over in the log: a fresh block from the first row, with its heading.
                result->MoveFirst();
                WriteTextHeading(fields);
                counter = 0;
            }
            WalkTextRows(result, fields, counter, limit);
        } else {
            if (fromFirstRow) result->MoveFirst();
            m_wndList.DeleteAllItems();
            WalkGridRows(result, fields, limit);
        }
        if (result->IsEOF()) m_nPageLimit = 0;
    } catch (const std::exception& e) {
        // Reported like a failed execution; the rows read so far stay in the control.
        ShowExecError(e.what());
    }
}

void CShowResultView::OnShowGrid() { StoreDisplayMode(results::kGrid); }

void CShowResultView::OnShowText() { StoreDisplayMode(results::kText); }

void CShowResultView::OnShowList() { StoreDisplayMode(results::kList); }

void CShowResultView::StoreDisplayMode(int mode) {
    const auto displayMode = static_cast<results::DisplayMode>(mode);
    m_iniFile.SetValue(results::kSettingsSection, results::kDisplayModeKey, results::DisplayModeSetting(displayMode));
    m_nDisplayMode = displayMode;
}

void CShowResultView::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    if (!m_bShowMessage || m_strMessage.empty()) return;
    QString text = QString::fromStdString(m_strMessage);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QPainter painter(this);
    painter.drawText(rect().adjusted(kMessageMargin, kMessageMargin, 0, 0),
                     Qt::AlignLeft | Qt::AlignTop, text);
}

void CShowResultView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    m_wndList.setGeometry(rect());
    if (m_wndText) m_wndText->setGeometry(rect());
}

void CShowResultView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!m_bInitialUpdateDone) OnInitialUpdate();
}

void CShowResultView::keyReleaseEvent(QKeyEvent* event) {
    // F5 runs the editor's text: the editor acts on its own F5 release. Auto-repeat
    // releases of a held key are not presses.
    if (event->key() == Qt::Key_F5) {
        if (!event->isAutoRepeat()) {
            if (QWidget* editor = EditorPane())
                QCoreApplication::postEvent(editor, new QKeyEvent(QEvent::KeyRelease, Qt::Key_F5, Qt::NoModifier));
        }
        event->accept();
        return;
    }
    QWidget::keyReleaseEvent(event);
}

CMainFrame* CShowResultView::Frame() const { return qobject_cast<CMainFrame*>(window()); }

QWidget* CShowResultView::EditorPane() const {
    auto* splitter = qobject_cast<QSplitter*>(parentWidget());
    if (!splitter || splitter->count() < 2) return nullptr;
    return splitter->widget(1);
}

void CShowResultView::HideControls() {
    m_wndList.hide();
    if (m_wndText) m_wndText->hide();
}

void CShowResultView::ShowMessage(std::string text) {
    HideControls();
    m_strMessage = std::move(text);
    m_bShowMessage = 1;
    update();
}
