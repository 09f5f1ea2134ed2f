#include "schema/Leftbar.h"

#include "schema/TreeLoader.h"

#include <QTreeWidget>
#include <QVBoxLayout>

CLeftbar::CLeftbar(QWidget* parent) : QWidget(parent) {
    m_wndTree = new QTreeWidget(this);
    m_wndTree->setHeaderHidden(true);
    m_pLoader = std::make_unique<CTreeLoader>(m_wndTree);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_wndTree);
}

CLeftbar::~CLeftbar() = default;

void CLeftbar::OnRclickTree() {}

bool CLeftbar::eventFilter(QObject* watched, QEvent* event) {
    return QWidget::eventFilter(watched, event);
}
