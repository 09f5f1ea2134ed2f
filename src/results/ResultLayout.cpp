/*
 * Implements the result pane's plain rules: reading and writing the display-mode setting, the
 * success and error texts, grid column widths measured in UTF-16 units of the heading, and the
 * tab-separated lines of text mode.
 */
#include "results/ResultLayout.h"

#include <cstdint>

namespace results {

// Only exact matches count; any other value, an empty one included, gives the grid.
DisplayMode ParseDisplayMode(const std::string& value) {
    if (value == "LIST") return kList;
    if (value == "TEXT") return kText;
    return kGrid;
}

const char* DisplayModeSetting(DisplayMode mode) {
    switch (mode) {
    case kList: return "LIST";
    case kText: return "TEXT";
    case kGrid: break;
    }
    // The grid case breaks out to share this return, so a value outside the enum also gives
    // "GRID".
    return "GRID";
}

std::string SuccessMessage(int total) {
    return "Command execute success!\r\n" + std::to_string(total) + " rows processed.";
}

std::string ErrorMessage(const std::string& collectionText, const std::string& fallback) {
    if (!collectionText.empty()) return collectionText;
    if (!fallback.empty()) return fallback;
    return "Command execute failed!";
}

// Counts lead bytes only: "aé" is three bytes but two units, and a four-byte character counts two.
std::size_t Utf16Length(std::string_view utf8) {
    std::size_t units = 0;
    for (unsigned char c : utf8) {
        if ((c & 0xC0) == 0x80) continue;   // continuation byte
        units += c >= 0xF0 ? 2 : 1;         // four-byte sequences are surrogate pairs
    }
    return units;
}

int GridColumnWidth(long definedSize, std::string_view name) {
    // The size is taken as an unsigned 32-bit number, so a negative one is very large.
    const std::uint64_t scaled = static_cast<std::uint64_t>(static_cast<std::uint32_t>(definedSize)) * 10;
    // Example: size 20 gives 200; size 3 gives 30, raised to 50; a 50-character heading then
    // widens either to 600.
    std::uint64_t width = scaled > 500 ? 500 : scaled < 50 ? 50 : scaled;
    const std::uint64_t byName = 12 * static_cast<std::uint64_t>(Utf16Length(name));
    if (width < byName) width = byName;
    constexpr std::uint64_t widest = 1 << 24;   // a name of a million characters stays drawable
    return static_cast<int>(width < widest ? width : widest);
}

void AppendTextCell(std::string& line, std::string_view cell) {
    line.append(cell);
    line.push_back('\t');
}

std::string TextUnderlineLine(std::size_t fieldCount) {
    std::string line;
    // One underline cell per field, plus one byte for the closing line feed.
    line.reserve(fieldCount * kUnderlineCell.size() + 1);
    for (std::size_t i = 0; i < fieldCount; ++i) line.append(kUnderlineCell);
    line.push_back('\n');
    return line;
}

}  // namespace results
