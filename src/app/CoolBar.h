// The docking bar on the left of the main window. Its one child (the tab control) always fills
// the bar's client area.
#pragma once

#include <QDockWidget>
#include <QSize>

class CCoolBar : public QDockWidget {
    Q_OBJECT
public:
    static constexpr QSize kDefaultSize{230, 260};

    explicit CCoolBar(const QString& caption, QWidget* parent = nullptr);

    // The bar's child, resized with the bar.
    void SetChild(QWidget* child) { setWidget(child); }
    bool IsVisible() const { return isVisible(); }

    QSize sizeHint() const override;
};
