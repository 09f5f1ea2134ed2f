// The result grid: a report-style list (one column per field, one item per row) on a
// QTableView over a light model of row texts, so that a thousand columns or megabyte values
// stay cheap. Texts are UTF-8; item and column indexes count from 0.
#pragma once

#include <QTableView>

#include <string>
#include <vector>

class CResultListModel;

class CResultListCtrl : public QTableView {
    Q_OBJECT
public:
    explicit CResultListCtrl(QWidget* parent = nullptr);
    ~CResultListCtrl() override;

    // Columns. InsertColumn returns the index the column received (col is clamped to the
    // count); widths are in pixels.
    int InsertColumn(int col, const std::string& heading, int width);
    bool DeleteColumn(int col);
    // The same as inserting the columns one by one at the end, or deleting column 0 until
    // none is left, in one step each: a thousand columns stay cheap.
    struct Column {
        std::string heading;
        int width;
    };
    void AppendColumns(std::vector<Column> columns);
    void DeleteAllColumns();
    int GetColumnCount() const;   // the header's column count
    int GetColumnWidth(int col) const;
    std::string GetColumnHeading(int col) const;

    // Items. InsertItem puts a row with the text of column 0 at index item (clamped to the
    // count) and returns the index it received; the other cells start empty.
    int InsertItem(int item, std::string text);
    bool SetItemText(int item, int subItem, std::string text);
    std::string GetItemText(int item, int subItem) const;
    int GetItemCount() const;
    bool DeleteAllItems();

    // The grid styles of the grid display mode: grid lines, full-row selection, hot tracking
    // and info tips. Off gives the plain list.
    void SetGridStyles(bool on);
    bool HasGridStyles() const { return m_bGridStyles; }

protected:
    // Key releases go on to the result view (which runs the editor's text on F5).
    void keyReleaseEvent(QKeyEvent* event) override;
    // Rows follow the height of the grid's font.
    void changeEvent(QEvent* event) override;

private:
    void FitRowHeight();

    CResultListModel* m_model;
    bool m_bGridStyles = false;
};
