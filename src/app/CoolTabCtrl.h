// The tab control of the left bar: one page shown at a time above a strip of tabs that the
// control paints itself (16-pixel icon and title each), the active tab joined to the page frame.
#pragma once

#include "app/TabLayout.h"

#include <QFont>
#include <QIcon>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

class QPainter;

class CCoolTabItem {
public:
    QWidget* m_pWnd = nullptr;   // the page
    bool m_bAutoDelete = true;   // the control deletes the page with itself
    std::string m_strTitle;      // UTF-8
    QIcon m_hIcon;               // null: no icon
    tabs::Rect m_rect;           // the tab, in the control's coordinates (set by LayoutTabs)

    int GetTabWidth(const QFont& font) const;
    void Draw(QPainter& painter, const QFont& font, const QPalette& palette, int style, bool active) const;
};

class CCoolTabCtrl : public QWidget {
    Q_OBJECT
public:
    static constexpr int kStyleBottom = 2;   // tabs along the bottom, the one style in use

    explicit CCoolTabCtrl(QWidget* parent = nullptr, int style = kStyleBottom);
    ~CCoolTabCtrl() override;

    // Takes the page (it becomes a hidden child of the control) and appends its tab. Returns
    // false for a null page.
    bool AddPage(QWidget* page, const std::string& title, const QIcon& icon = {});
    CCoolTabItem* GetPage(int index) const;   // null when there is none
    int GetPageCount() const { return static_cast<int>(m_PageList.size()); }
    int GetActivePage() const { return m_nActivePage; }
    // Hides the current page and shows the one at `index`; an index without a page leaves the
    // current one hidden and the active index as it was.
    void SetActivePage(int index);
    // Lays out the tabs, shows the current page (page 0 when none is) and repaints.
    void UpdateLayout();

    tabs::Rect GetPageRect() const;
    const QFont& TitleFont() const { return m_font; }

    bool m_bEraseBkgnd = true;
    QFont m_font;
    int m_nActivePage = -1;
    int m_nStyle = kStyleBottom;
    int m_nBorder = tabs::kBorder;
    std::vector<std::unique_ptr<CCoolTabItem>> m_PageList;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    tabs::Rect ClientRect() const;
    void LayoutTabs();
    void DrawFrame(QPainter& painter) const;
};
