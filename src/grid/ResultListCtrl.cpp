/*
 * Wraps a read-only QTableView around a CResultListModel that it creates and parents. It offers a
 * list-control style API of columns and items, forwarding texts to the model and sizing columns on
 * the horizontal header. Row height follows the font, and the grid-style switch changes selection,
 * tracking and model tips together. Key releases are passed on to the parent widget.
 */
#include "grid/ResultListCtrl.h"

#include "grid/ResultListModel.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QKeyEvent>

CResultListCtrl::CResultListCtrl(QWidget* parent)
    : QTableView(parent), m_model(new CResultListModel(this)) {
    setModel(m_model);
    verticalHeader()->hide();
    // Fixed row heights and interactive column widths keep wide results cheap to lay out.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Example: a font 16 pixels high gives rows 20 pixels high.
    FitRowHeight();
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    horizontalHeader()->setHighlightSections(false);
    setWordWrap(false);
    setTextElideMode(Qt::ElideNone);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // The control starts in plain list mode.
    SetGridStyles(false);
}

CResultListCtrl::~CResultListCtrl() = default;

int CResultListCtrl::InsertColumn(int col, const std::string& heading, int width) {
    const int at = m_model->InsertColumn(col, heading);
    // Sizes the index the model returned, not col: inserting at 99 with three columns sizes
    // section 3.
    horizontalHeader()->resizeSection(at, width);
    return at;
}

bool CResultListCtrl::DeleteColumn(int col) { return m_model->RemoveColumn(col); }

void CResultListCtrl::AppendColumns(std::vector<Column> columns) {
    if (columns.empty()) return;
    // Taken before the model grows, so with two columns and three appended, sections 2, 3 and 4
    // get the given widths in order.
    const int first = GetColumnCount();
    std::vector<std::string> headings;
    headings.reserve(columns.size());
    for (Column& c : columns) headings.push_back(std::move(c.heading));
    m_model->AppendColumns(std::move(headings));
    QHeaderView* header = horizontalHeader();
    for (std::size_t i = 0; i < columns.size(); ++i)
        header->resizeSection(first + static_cast<int>(i), columns[i].width);
}

void CResultListCtrl::DeleteAllColumns() { m_model->RemoveAllColumns(); }

// Follows the model's column count once the model's insert or remove signals have been handled.
int CResultListCtrl::GetColumnCount() const { return horizontalHeader()->count(); }

int CResultListCtrl::GetColumnWidth(int col) const { return horizontalHeader()->sectionSize(col); }

std::string CResultListCtrl::GetColumnHeading(int col) const {
    return col >= 0 && col < m_model->columnCount() ? m_model->Heading(col) : std::string();
}

int CResultListCtrl::InsertItem(int item, std::string text) {
    return m_model->InsertRow(item, std::move(text));
}

bool CResultListCtrl::SetItemText(int item, int subItem, std::string text) {
    return m_model->SetCell(item, subItem, std::move(text));
}

std::string CResultListCtrl::GetItemText(int item, int subItem) const {
    return m_model->Cell(item, subItem);
}

int CResultListCtrl::GetItemCount() const { return m_model->rowCount(); }

bool CResultListCtrl::DeleteAllItems() {
    m_model->RemoveAllRows();
    return true;
}

void CResultListCtrl::SetGridStyles(bool on) {
    m_bGridStyles = on;
    setShowGrid(on);
    setSelectionBehavior(on ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
    // Single selection in both modes; only the unit changes, between whole rows and single cells.
    setSelectionMode(QAbstractItemView::SingleSelection);
    setMouseTracking(on);   // hot tracking
    m_model->SetToolTips(on);
}

void CResultListCtrl::FitRowHeight() {
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
}

void CResultListCtrl::changeEvent(QEvent* event) {
    QTableView::changeEvent(event);
    // Runs after the base handler so fontMetrics already reports the new font.
    if (event->type() == QEvent::FontChange) FitRowHeight();
}

void CResultListCtrl::keyReleaseEvent(QKeyEvent* event) {
    if (QWidget* view = parentWidget()) {
        // The copy reaches the parent later through the event queue and carries no text; the base
        // handler is not called for the original.
        QCoreApplication::postEvent(
            view, new QKeyEvent(QEvent::KeyRelease, event->key(), event->modifiers(), QString(),
                                event->isAutoRepeat(), static_cast<quint16>(event->count())));
    }
    // Accepted here: the copy posted above is the one the view acts on.
    event->accept();
}
