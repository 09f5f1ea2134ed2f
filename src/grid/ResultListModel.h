// The table behind CResultListCtrl: headings and rows of UTF-8 texts, nothing else. Cells of
// a row are stored only up to the last one set, so a short row of a wide result stays small.
#pragma once

#include <QAbstractTableModel>

#include <string>
#include <vector>

class CResultListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    int InsertColumn(int col, std::string heading);
    bool RemoveColumn(int col);
    void AppendColumns(std::vector<std::string> headings);
    void RemoveAllColumns();
    const std::string& Heading(int col) const { return m_headings[col]; }
    int InsertRow(int row, std::string firstCell);
    bool SetCell(int row, int col, std::string text);
    const std::string& Cell(int row, int col) const;
    void RemoveAllRows();
    void SetToolTips(bool on) { m_bToolTips = on; }

private:
    std::vector<std::string> m_headings;
    std::vector<std::vector<std::string>> m_rows;
    bool m_bToolTips = false;
};
