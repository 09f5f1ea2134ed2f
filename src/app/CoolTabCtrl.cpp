/*
 * Paints and drives a tab control whose pages are child widgets shown one at a time above a strip
 * of tabs that it draws itself. LayoutTabs measures each title with the control's font, asks the
 * tabs helpers for the tab rectangles, and gives every page the same placement. paintEvent then
 * draws the page frame and each tab, and the active tab erases the frame line above it. A left
 * click hit-tests the stored tab rectangles to switch pages.
 */
#include "app/CoolTabCtrl.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

namespace {

QRect ToQRect(const tabs::Rect& r) { return QRect(r.left, r.top, r.Width(), r.Height()); }

int TextWidth(const QFont& font, std::string_view text) {
    return QFontMetrics(font).horizontalAdvance(
        QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

// A line from (x0, y0) up to, not including, (x1, y1); horizontal, vertical or diagonal.
void LineTo(QPainter& p, int x0, int y0, int x1, int y1) {
    // sx and sy are each -1, 0 or 1, the direction of travel. Stepping the end point back by them
    // drops the last pixel, so LineTo(p, 2, 5, 2, 9) draws from 2,5 through 2,8. A zero-length
    // call draws nothing.
    const int sx = (x1 > x0) - (x1 < x0);
    const int sy = (y1 > y0) - (y1 < y0);
    if (sx == 0 && sy == 0) return;
    p.drawLine(x0, y0, x1 - sx, y1 - sy);
}

QColor ButtonFace(const QPalette& palette) { return palette.color(QPalette::Button); }
QColor ButtonShadow(const QPalette& palette) { return palette.color(QPalette::Dark); }

}  // namespace

int CCoolTabItem::GetTabWidth(const QFont& font) const {
    return tabs::TabWidth(TextWidth(font, m_strTitle), !m_hIcon.isNull());
}

void CCoolTabItem::Draw(QPainter& p, const QFont& font, const QPalette& palette, int /*style*/,
                        bool active) const {
    // Only tabs along the bottom are drawn; the control is never made with another style.
    tabs::Rect w = m_rect;
    // The active tab first wipes a band from two pixels above its top down to its bottom, erasing
    // the frame line it meets, and its outline grows one pixel upward. An inactive tab is instead
    // drawn one pixel shorter at the bottom.
    if (active) {
        // Wipe the page frame's bottom line above the tab so that the tab joins the page.
        p.fillRect(ToQRect({w.left, w.top - 2, w.right, w.bottom}), ButtonFace(palette));
        w.top -= 1;
    } else {
        w.bottom -= 1;
    }
    p.fillRect(ToQRect(m_rect), ButtonFace(palette));

    const int l = w.left, t = w.top, r = w.right, b = w.bottom;
    // White left edge; dark-shadow inner bottom and right edge with a small lower-right step; then
    // black outer bottom, a diagonal corner and right edge. Together they give the raised look.
    p.setPen(QPen(Qt::white, 1));
    LineTo(p, l, t, l, b - 1);
    p.setPen(QPen(ButtonShadow(palette), 1));
    LineTo(p, l + 1, b - 2, l + 1, b - 1);
    LineTo(p, l + 1, b - 1, r - 1, b - 1);
    LineTo(p, r - 2, b - 2, r - 1, b - 2);
    LineTo(p, r - 1, b - 2, r - 1, t - 1);
    p.setPen(QPen(Qt::black, 1));
    LineTo(p, l + 2, b, r - 2, b);
    LineTo(p, r - 2, b, r, b - 2);
    LineTo(p, r, t, r, b - 1);

    int top = t - 1, left = l + 5;
    const int right = r - 2;
    // The 16-pixel icon sits 5 pixels in from the left and is drawn only when more than 16 pixels
    // remain before right. The title then starts 18 pixels further on.
    if (right - left > 16 && !m_hIcon.isNull()) {
        m_hIcon.paint(&p, QRect(left, top + 3, 16, 16));
        left += 18;
    }
    if (m_strTitle.empty()) return;
    top += 5;
    const std::string title = tabs::FitTitle(m_strTitle, right - left, [&font](std::string_view s) {
        return TextWidth(font, s);
    });
    p.setPen(palette.color(QPalette::ButtonText));
    // Width and height are clamped at zero, so a tab narrower than its margins gives an empty text
    // rectangle rather than a negative one.
    p.drawText(QRect(left, top, std::max(right - left, 0), std::max(b - top, 0)),
               Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, QString::fromStdString(title));
}

// Only the low four bits of style are kept. WA_OpaquePaintEvent stops Qt from clearing the widget
// before paintEvent, which does its own background fill.
CCoolTabCtrl::CCoolTabCtrl(QWidget* parent, int style) : QWidget(parent), m_nStyle(style & 0x0F) {
    // The title font: 12-pixel SimSun where it exists, else a CJK serif that has the glyphs.
    m_font.setFamilies({QStringLiteral("SimSun"), QStringLiteral("Noto Serif CJK SC")});
    m_font.setPixelSize(12);
    m_font.setWeight(QFont::Normal);
    setFont(m_font);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

// Qt deletes a widget's children along with it, so pages marked not to be auto-deleted are
// detached first.
CCoolTabCtrl::~CCoolTabCtrl() {
    // Pages that the control does not own outlive it.
    for (const auto& item : m_PageList)
        if (!item->m_bAutoDelete && item->m_pWnd) item->m_pWnd->setParent(nullptr);
}

bool CCoolTabCtrl::AddPage(QWidget* page, const std::string& title, const QIcon& icon) {
    if (!page) return false;
    auto item = std::make_unique<CCoolTabItem>();
    item->m_pWnd = page;
    item->m_strTitle = title;
    item->m_hIcon = icon;
    // The page stays hidden until SetActivePage picks it and takes the current placement now. Its
    // tab rectangle stays default until the next LayoutTabs.
    page->setParent(this);
    page->hide();
    page->setGeometry(ToQRect(tabs::PagePlacement(ClientRect())));
    m_PageList.push_back(std::move(item));
    return true;
}

CCoolTabItem* CCoolTabCtrl::GetPage(int index) const {
    if (index < 0 || index >= GetPageCount()) return nullptr;
    return m_PageList[static_cast<std::size_t>(index)].get();
}

void CCoolTabCtrl::SetActivePage(int index) {
    if (index == m_nActivePage) return;
    if (CCoolTabItem* current = GetPage(m_nActivePage)) current->m_pWnd->hide();
    CCoolTabItem* next = GetPage(index);
    if (!next) return;
    m_nActivePage = index;
    next->m_pWnd->show();
}

void CCoolTabCtrl::UpdateLayout() {
    LayoutTabs();
    // A control with no pages stays at -1: GetPage(0) is null, so SetActivePage returns without a
    // change.
    SetActivePage(m_nActivePage < 0 ? 0 : m_nActivePage);
    update();
}

tabs::Rect CCoolTabCtrl::GetPageRect() const { return tabs::PageRect(ClientRect()); }

tabs::Rect CCoolTabCtrl::ClientRect() const { return {0, 0, width(), height()}; }

void CCoolTabCtrl::LayoutTabs() {
    if (m_PageList.empty()) return;
    const tabs::Rect client = ClientRect();
    std::vector<int> widths;
    widths.reserve(m_PageList.size());
    for (const auto& item : m_PageList) widths.push_back(item->GetTabWidth(m_font));
    const std::vector<tabs::Rect> rects = tabs::LayoutTabs(tabs::TabStrip(client), widths);
    const QRect placement = ToQRect(tabs::PagePlacement(client));
    for (std::size_t i = 0; i < m_PageList.size(); ++i) {
        m_PageList[i]->m_rect = rects[i];
        m_PageList[i]->m_pWnd->setGeometry(placement);
    }
}

void CCoolTabCtrl::DrawFrame(QPainter& p) const {
    // One-pixel raised frame: white at top and left, black at bottom and right.
    const tabs::Rect r = GetPageRect();
    // With a page rectangle 100 pixels wide, the white top line spans 99 pixels and the black
    // right column, at right - 1, covers the last pixel.
    const int cx = r.Width(), cy = r.Height();
    p.fillRect(r.left, r.top, cx - 1, 1, Qt::white);
    p.fillRect(r.left, r.top, 1, cy - 1, Qt::white);
    p.fillRect(r.right - 1, r.top, 1, cy, Qt::black);
    p.fillRect(r.left, r.bottom - 1, cx, 1, Qt::black);
}

void CCoolTabCtrl::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The frame is drawn before the tabs so that the active tab's wipe can then remove the frame
    // line above it.
    if (m_bEraseBkgnd) p.fillRect(rect(), palette().color(QPalette::Button));
    p.setFont(m_font);
    p.setBackgroundMode(Qt::TransparentMode);
    DrawFrame(p);
    for (std::size_t i = 0; i < m_PageList.size(); ++i)
        m_PageList[i]->Draw(p, m_font, palette(), m_nStyle, static_cast<int>(i) == m_nActivePage);
}

void CCoolTabCtrl::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        std::vector<tabs::Rect> rects;
        for (const auto& item : m_PageList) rects.push_back(item->m_rect);
        const QPoint pt = event->position().toPoint();
        const int hit = tabs::HitTest(rects, pt.x(), pt.y());
        if (hit >= 0) {
            SetActivePage(hit);
            update();
        }
    }
    QWidget::mousePressEvent(event);
}

void CCoolTabCtrl::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    m_bEraseBkgnd = true;
    LayoutTabs();
    update();
}
