// The table-tree page of the left bar: a tree of the connected database's tables and, under
// each table, its columns. A worker thread reads the catalogue (see TreeLoader.h); a right-click
// writes a statement template of the current SQL kind into the editor.
#pragma once

#include "schema/SqlTemplates.h"

#include <QWidget>

#include <memory>

class QTreeWidget;
class CTreeLoader;

class CLeftbar : public QWidget {
    Q_OBJECT
public:
    explicit CLeftbar(QWidget* parent = nullptr);
    // Cancels a running load and waits for its thread, so no load outlives the page.
    ~CLeftbar() override;

    // The tree's node texts: the root, tables under it, columns under each table.
    static constexpr const char* kRootText = kTableTreeRoot;
    // Images of the tree (0 is unused).
    enum TreeImage { ImageRoot = 1, ImageTable = 2, ImageColumn = 3 };

    // Right-click in the tree: the template of the current SQL kind for the selected node (not
    // the node under the mouse) goes to the editor, and the node's table becomes the current
    // table (g_strTableName).
    void OnRclickTree();

    // The loader that fills m_wndTree; one per page.
    CTreeLoader& Loader() { return *m_pLoader; }

    QTreeWidget* m_wndTree = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::unique_ptr<CTreeLoader> m_pLoader;
};
