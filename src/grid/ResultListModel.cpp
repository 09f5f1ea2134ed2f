/*
 * Stores a result as a vector of headings, which sets the column count, and a vector of rows. Each
 * row holds cells only up to the last one set, so a short row reads as empty beyond its end. Cell
 * returns a shared empty string for any cell not stored, and data and headerData draw only a
 * prefix of each text that ends on a UTF-8 character boundary. Column and row changes sit between
 * the matching begin and end calls so attached views and headers stay in step.
 */
#include "grid/ResultListModel.h"

#include "grid/CellPreview.h"

#include <QString>

namespace {
// Shared so that Cell can return a reference even for cells that are not stored.
const std::string kEmpty;

// Tips show a shorter start than the cell itself.
constexpr std::size_t kToolTipBytes = 1024;

// CellPreview cuts at a character boundary, so the converted text never ends in half a UTF-8
// sequence.
QString Preview(const std::string& text, std::size_t maxBytes = grid::kCellPreviewBytes) {
    const std::string_view shown = grid::CellPreview(text, maxBytes);
    return QString::fromUtf8(shown.data(), static_cast<qsizetype>(shown.size()));
}
}  // namespace

int CResultListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int CResultListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_headings.size());
}

QVariant CResultListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    if (role == Qt::DisplayRole || (role == Qt::ToolTipRole && m_bToolTips)) {
        const std::string& text = Cell(index.row(), index.column());
        // An empty cell gives a null variant, so no tip appears for it.
        if (role == Qt::ToolTipRole) return text.empty() ? QVariant() : Preview(text, kToolTipBytes);
        return Preview(text);
    }
    if (role == Qt::TextAlignmentRole) return QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    return {};
}

QVariant CResultListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount()) return {};
    if (role == Qt::DisplayRole) return Preview(m_headings[section]);
    if (role == Qt::TextAlignmentRole) return QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    return {};
}

int CResultListModel::InsertColumn(int col, std::string heading) {
    const int count = columnCount();
    // Out-of-range positions append: col -1 or count + 5 both become count.
    if (col < 0 || col > count) col = count;
    beginInsertColumns({}, col, col);
    m_headings.insert(m_headings.begin() + col, std::move(heading));
    for (auto& row : m_rows)
        if (static_cast<int>(row.size()) > col) row.insert(row.begin() + col, std::string());
    endInsertColumns();
    return col;
}

bool CResultListModel::RemoveColumn(int col) {
    if (col < 0 || col >= columnCount()) return false;
    beginRemoveColumns({}, col, col);
    m_headings.erase(m_headings.begin() + col);
    for (auto& row : m_rows)
        if (static_cast<int>(row.size()) > col) row.erase(row.begin() + col);
    endRemoveColumns();
    return true;
}

void CResultListModel::AppendColumns(std::vector<std::string> headings) {
    if (headings.empty()) return;
    const int first = columnCount();
    beginInsertColumns({}, first, first + static_cast<int>(headings.size()) - 1);
    for (std::string& h : headings) m_headings.push_back(std::move(h));
    endInsertColumns();   // rows hold cells only up to the last one set: nothing to widen
}

void CResultListModel::RemoveAllColumns() {
    if (m_headings.empty()) return;
    beginRemoveColumns({}, 0, columnCount() - 1);
    m_headings.clear();
    // Rows are kept, each emptied of its cells.
    for (auto& row : m_rows) row.clear();
    endRemoveColumns();
}

int CResultListModel::InsertRow(int row, std::string firstCell) {
    const int count = rowCount();
    if (row < 0 || row > count) row = count;
    beginInsertRows({}, row, row);
    std::vector<std::string> cells;
    // A new row holds only its first cell; the rest read as empty until set.
    cells.push_back(std::move(firstCell));
    m_rows.insert(m_rows.begin() + row, std::move(cells));
    endInsertRows();
    return row;
}

bool CResultListModel::SetCell(int row, int col, std::string text) {
    // Cells beyond the headings are never stored here.
    if (row < 0 || row >= rowCount() || col < 0 || col >= columnCount()) return false;
    auto& cells = m_rows[row];
    // Example: a row holding one cell, set at col 3, grows to four cells with cells 1 and 2 empty.
    if (static_cast<int>(cells.size()) <= col) cells.resize(col + 1);
    cells[col] = std::move(text);
    const QModelIndex changed = index(row, col);
    emit dataChanged(changed, changed, {Qt::DisplayRole});
    return true;
}

const std::string& CResultListModel::Cell(int row, int col) const {
    if (row < 0 || row >= rowCount()) return kEmpty;
    const auto& cells = m_rows[row];
    return col >= 0 && col < static_cast<int>(cells.size()) ? cells[col] : kEmpty;
}

void CResultListModel::RemoveAllRows() {
    // With no rows the range would be 0 to -1, which is not a valid removal, so it returns first.
    if (m_rows.empty()) return;
    // A row removal, not a model reset: a reset would give the header its default widths.
    beginRemoveRows({}, 0, rowCount() - 1);
    m_rows.clear();
    endRemoveRows();
}
