/*
 * Makes the left dock bar dockable on every side, closable, movable and floatable, with a default
 * size of 230 by 260 pixels.
 */
#include "app/CoolBar.h"

CCoolBar::CCoolBar(const QString& caption, QWidget* parent) : QDockWidget(caption, parent) {
    setObjectName(QStringLiteral("CoolBar"));
    setAllowedAreas(Qt::AllDockWidgetAreas);
    setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable |
                QDockWidget::DockWidgetFloatable);
}

QSize CCoolBar::sizeHint() const { return kDefaultSize; }
