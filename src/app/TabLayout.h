// Geometry of the left bar's tab control (tabs along the bottom), and the fitting of a tab
// title into its box. Plain logic, no toolkit; rectangles keep their right and bottom edges
// outside, as the drawing code counts them.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tabs {

struct Rect {
    int left = 0, top = 0, right = 0, bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    // Left and top edges inside, right and bottom edges outside.
    bool Contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
    bool operator==(const Rect&) const = default;
};

inline constexpr int kBorder = 1;   // style of the frame around the page area

Rect PageRect(const Rect& client);        // the framed page area
Rect PagePlacement(const Rect& client);   // where the pages go: the page area less the frame
Rect TabStrip(const Rect& client);        // the band of tabs along the bottom

// A tab's natural width: its title's width plus room for the icon (27) or the margins (9).
int TabWidth(int titleWidth, bool hasIcon);

// The tabs' rectangles, left to right from the strip's left edge. A tab's right edge is one
// pixel short of where the next tab starts. Tabs that do not fit are narrowed: tabs no wider
// than an even share of the strip keep their width, the wider ones share the rest equally.
std::vector<Rect> LayoutTabs(const Rect& strip, const std::vector<int>& naturalWidths);

// Index of the first tab holding the point, or -1.
int HitTest(const std::vector<Rect>& tabs, int x, int y);

// The title as drawn in a box `boxWidth` pixels wide: while it is wider, its last character
// is dropped, at most ten times; if anything was dropped, one more character goes and "..."
// is appended. Characters are whole UTF-8 sequences, never split.
std::string FitTitle(std::string_view title, int boxWidth,
                     const std::function<int(std::string_view)>& textWidth);

}  // namespace tabs
