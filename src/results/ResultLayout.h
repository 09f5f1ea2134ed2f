// Plain rules of the result pane: messages, the display-mode setting, grid column widths,
// the text-mode lines and the row walks of a page. No toolkit here; texts are UTF-8.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace results {

// The display mode stored under "WIN"/"RESULTSHOW". Comparisons are exact: "text" is the grid.
inline constexpr const char* kSettingsSection = "WIN";
inline constexpr const char* kDisplayModeKey = "RESULTSHOW";
enum DisplayMode : int { kGrid = 1, kList = 2, kText = 3 };
DisplayMode ParseDisplayMode(const std::string& value);
const char* DisplayModeSetting(DisplayMode mode);   // "GRID", "LIST" or "TEXT"

inline constexpr const char* kConnectedMessage = "连接数据库成功!";
// "Command execute success!\r\n<total> rows processed."
std::string SuccessMessage(int total);
// What an execution error shows: the connection's error texts, else the failure's own
// description, else a plain failure line (the pane is never left blank).
std::string ErrorMessage(const std::string& collectionText, const std::string& fallback);

// Width in pixels of a grid column: ten pixels per unit of defined size (a negative size
// counts as huge), kept within 50..500, but never narrower than 12 pixels per UTF-16 unit of
// the heading.
int GridColumnWidth(long definedSize, std::string_view name);
std::size_t Utf16Length(std::string_view utf8);

// Paging limits: the first walk stops once the last row's index passes 200; each paging
// command raises the limit by 100 first. 0 means the last walk reached the end.
inline constexpr int kFirstPageLimit = 200;
inline constexpr int kPageStep = 100;

// Grid walk: appends rows until the result ends or the index of the last appended row is
// above limit (unsigned comparison), so a page holds at most limit + 2 rows.
// atEnd() -> bool; appendRow() -> index of the appended row (and moves to the next row).
template <class AtEnd, class AppendRow>
void WalkGridPage(unsigned limit, AtEnd&& atEnd, AppendRow&& appendRow) {
    unsigned last = 0;
    while (!atEnd() && last <= limit) last = static_cast<unsigned>(appendRow());
}

// Text walk: appends rows while counter (counting rows from `counter`) is not above limit,
// so a walk appends at most limit - counter + 1 rows. Returns the final counter.
template <class AtEnd, class AppendRow>
unsigned WalkTextPage(unsigned counter, unsigned limit, AtEnd&& atEnd, AppendRow&& appendRow) {
    while (!atEnd() && counter <= limit) {
        appendRow();
        ++counter;
    }
    return counter;
}

// Text-mode lines. Every cell ends with a tab, every line with a line feed alone.
// Heading: the field names; underline: three em dashes (U+2014) per field; rows: cell texts.
inline constexpr std::string_view kUnderlineCell = "\u2014\u2014\u2014\t";
void AppendTextCell(std::string& line, std::string_view cell);
std::string TextUnderlineLine(std::size_t fieldCount);

}  // namespace results
