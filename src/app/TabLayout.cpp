/*
 * Derives the left bar's tab geometry from the client rectangle: a framed page area above a
 * 23-pixel band of tabs, then one rectangle per tab inside the band. LayoutTabs narrows the tabs
 * when their natural widths overflow the band, HitTest maps a point back to a tab index, and
 * FitTitle trims a title through a width measure the caller supplies.
 */
#include "app/TabLayout.h"

#include <algorithm>
#include <numeric>

namespace tabs {

namespace {

constexpr int kStripHeight = 23;   // from the page area's bottom to the client's bottom
constexpr int kStripInset = 6;     // the strip's left and right margins
constexpr int kMaxCuts = 10;

// Start of the last UTF-8 character of a non-empty text.
std::size_t LastCharStart(std::string_view text) {
    // Precondition: text is non-empty, or size() - 1 wraps around. The loop steps back over UTF-8
    // continuation bytes (10xxxxxx) and stops at index 0.
    std::size_t i = text.size() - 1;
    while (i > 0 && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) --i;
    return i;
}

void DropLastChar(std::string& text) {
    if (!text.empty()) text.erase(LastCharStart(text));
}

}  // namespace

Rect PageRect(const Rect& c) { return {c.left + 2, c.top + 2, c.right - 2, c.bottom - kStripHeight}; }

Rect PagePlacement(const Rect& client) {
    const Rect page = PageRect(client);
    // Example: client {0,0,200,300} gives page {2,2,198,277} and placement {4,4,196,275}; its
    // strip is {6,277,194,299}.
    constexpr int inset = kBorder + 1;
    return {page.left + inset, page.top + inset, page.right - inset, page.bottom - inset};
}

Rect TabStrip(const Rect& c) {
    return {c.left + kStripInset, c.bottom - kStripHeight, c.right - kStripInset, c.bottom - 1};
}

int TabWidth(int titleWidth, bool hasIcon) { return titleWidth + (hasIcon ? 27 : 9); }

std::vector<Rect> LayoutTabs(const Rect& strip, const std::vector<int>& naturalWidths) {
    std::vector<int> widths = naturalWidths;
    const int total = std::accumulate(widths.begin(), widths.end(), 0);
    const int available = std::max(strip.Width(), 0);
    if (total > available && !widths.empty()) {
        // Fair share: settle the narrow tabs first, then split what is left among the wide ones.
        std::vector<bool> settled(widths.size(), false);
        int left = available;
        std::size_t open = widths.size();
        // The passes repeat until one settles nothing, and a settled tab keeps its natural width.
        // Example: strip 100 wide, widths {20,60,50}: share 33 settles the 20, then 80/2 = 40
        // settles neither, so the widths become {20,40,40}.
        for (bool changed = true; changed && open > 0;) {
            changed = false;
            const int share = left / static_cast<int>(open);
            for (std::size_t i = 0; i < widths.size(); ++i) {
                if (!settled[i] && naturalWidths[i] <= share) {
                    settled[i] = true;
                    left -= naturalWidths[i];
                    --open;
                    changed = true;
                }
            }
        }
        const int share = open > 0 ? left / static_cast<int>(open) : 0;
        for (std::size_t i = 0; i < widths.size(); ++i)
            if (!settled[i]) widths[i] = share;
    }
    std::vector<Rect> rects;
    rects.reserve(widths.size());
    int x = strip.left;
    for (int w : widths) {
        rects.push_back({x, strip.top, x + w - 1, strip.bottom});
        x += w;
    }
    return rects;
}

int HitTest(const std::vector<Rect>& tabs, int x, int y) {
    for (std::size_t i = 0; i < tabs.size(); ++i)
        if (tabs[i].Contains(x, y)) return static_cast<int>(i);
    return -1;
}

std::string FitTitle(std::string_view title, int boxWidth,
                     const std::function<int(std::string_view)>& textWidth) {
    std::string fitted(title);
    int cuts = 0;
    // After ten cuts the loop stops even if the title is still too wide.
    while (cuts < kMaxCuts && !fitted.empty() && textWidth(fitted) > boxWidth) {
        DropLastChar(fitted);
        ++cuts;
    }
    // The extra drop makes room for the dots: "ABCDEFGH" cut twice to "ABCDEF" is returned as
    // "ABCDE...".
    if (cuts > 0) {
        DropLastChar(fitted);
        fitted += "...";
    }
    return fitted;
}

}  // namespace tabs
