#include "schema/Leftbar.h"

#include "app/Globals.h"
#include "editor/SqlInputView.h"
#include "schema/SqlTemplates.h"
#include "schema/TreeImages.h"
#include "schema/TreeLoader.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

std::string NodeText(const QTreeWidgetItem* item) {
    return item ? item->text(0).toStdString() : std::string();
}

}  // namespace

CLeftbar::CLeftbar(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Leftbar"));
    m_wndTree = new QTreeWidget(this);
    m_wndTree->setObjectName(QStringLiteral("TableTree"));
    m_wndTree->setHeaderHidden(true);
    m_wndTree->setColumnCount(1);
    m_wndTree->setRootIsDecorated(true);
    m_wndTree->setSelectionMode(QAbstractItemView::SingleSelection);
    m_wndTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_wndTree->setDragDropMode(QAbstractItemView::NoDragDrop);
    m_wndTree->setIconSize(QSize(kTreeImageSize, kTreeImageSize));
    // Names can be long: scroll sideways rather than cut them.
    m_wndTree->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_wndTree->header()->setStretchLastSection(false);
    m_wndTree->viewport()->installEventFilter(this);

    // The tree covers the whole page.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_wndTree);

    m_pLoader = std::make_unique<CTreeLoader>(m_wndTree);
}

CLeftbar::~CLeftbar() = default;

bool CLeftbar::eventFilter(QObject* watched, QEvent* event) {
    // A right-click acts on the selected node and does not select the node under the mouse, so
    // the right button's presses never reach the tree; its release is the right-click.
    if (watched == m_wndTree->viewport()) {
        const QEvent::Type type = event->type();
        if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick ||
            type == QEvent::MouseButtonRelease) {
            if (static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
                if (type == QEvent::MouseButtonRelease) OnRclickTree();
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void CLeftbar::OnRclickTree() {
    const QTreeWidgetItem* item = m_wndTree->currentItem();
    const std::string itemText = NodeText(item);
    const std::string parentText = NodeText(item ? item->parent() : nullptr);

    g_strTableName = TableNameOfNode(itemText, parentText);
    const std::string sql = MakeSqlForType(g_strSqlType, itemText, parentText);
    if (g_pSqlEdit) g_pSqlEdit->PrependSql(sql);
}
