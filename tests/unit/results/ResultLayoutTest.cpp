/*
 * Tests the helpers that lay out query results: status and error messages, the display-mode
 * setting, grid column widths, how many rows a grid or text page takes, text-mode lines, and
 * cutting long cells for preview. The page walkers get two callbacks, one asking whether the
 * result is at its end and one appending the current row. FakeResult gives them a counted row
 * source, so the number of appends and the final position can be checked.
 */
#include "grid/CellPreview.h"
#include "results/ResultLayout.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

using namespace results;

// The row count is printed as given, -1 included. ErrorMessage takes its first argument when it is
// not empty. Even with both arguments empty, the message must not be empty.
TEST(ResultLayout, Messages) {
    EXPECT_EQ(SuccessMessage(7), "Command execute success!\r\n7 rows processed.");
    EXPECT_EQ(SuccessMessage(0), "Command execute success!\r\n0 rows processed.");
    EXPECT_EQ(SuccessMessage(-1), "Command execute success!\r\n-1 rows processed.");
    EXPECT_EQ(std::string(kConnectedMessage), "连接数据库成功!");
    // The collection's text wins; an empty collection falls back to the failure's own text.
    EXPECT_EQ(ErrorMessage("no such table: t", "boom"), "no such table: t");
    EXPECT_EQ(ErrorMessage("", "boom"), "boom");
    EXPECT_FALSE(ErrorMessage("", "").empty());
}

// Only the exact uppercase words map to LIST or TEXT; lowercase, a trailing blank or anything else
// gives kGrid. The last loop checks that every mode's setting text parses back to the same mode.
TEST(ResultLayout, DisplayModeSettingIsExact) {
    struct Case { const char* value; DisplayMode mode; };
    for (const Case& c : std::vector<Case>{{"GRID", kGrid}, {"LIST", kList}, {"TEXT", kText},
                                           {"", kGrid}, {"text", kGrid}, {"TEXT ", kGrid},
                                           {"list", kGrid}, {"garbage", kGrid}})
        EXPECT_EQ(ParseDisplayMode(c.value), c.mode) << '"' << c.value << '"';
    for (DisplayMode m : {kGrid, kList, kText}) EXPECT_EQ(ParseDisplayMode(DisplayModeSetting(m)), m);
}

// Per the cases, the width is 10 pixels per unit of size, kept between 50 and 500, unless 12
// pixels per UTF-16 unit of the name is larger. Size 6 gives 60, a 50-character name gives 600,
// and 41 characters give 492, below 500, while 42 give 504. "名称" is 2 units, so 24 pixels, and the
// minimum 50 wins.
TEST(ResultLayout, GridColumnWidth) {
    struct Case { long size; std::string name; int width; };
    const std::string name41(41, 'n'), name42(42, 'n'), name50(50, 'n');
    for (const Case& c : std::vector<Case>{
             {0, "id", 50},            // size 0: the minimum
             {4, "id", 50},
             {5, "id", 50},
             {6, "id", 60},
             {30, "name", 300},
             {50, "c", 500},
             {51, "c", 500},           // capped
             {0, name50, 600},         // 12 pixels per character of the name
             {1073741823, "memo", 500},   // huge sizes, also where ×10 passes 32 bits
             {LONG_MAX, "memo", 500},
             {429496730, "memo", 500},
             {-1, "memo", 500},        // a negative size counts as very large
             {INT_MIN, "memo", 500},
             {-1, name41, 500},        // the name beats 500 only past 41 characters
             {-1, name42, 504},
             {0, "名称", 50},          // two UTF-16 units, not six bytes
             {0, "名称名称名称名称名", 108},
             {0, "\xF0\x9F\x98\x80", 50},   // one character outside the BMP: two units
         })
        EXPECT_EQ(GridColumnWidth(c.size, c.name), c.width) << c.size << " " << c.name;
    // Counts UTF-16 code units of UTF-8 text: a four-byte character counts 2, a three-byte CJK
    // character counts 1.
    EXPECT_EQ(Utf16Length("\xF0\x9F\x98\x80"), 2u);
    EXPECT_EQ(Utf16Length("a名"), 2u);
}

// Walks over a result of `rows` rows, counting what a page appends.
struct FakeResult {
    int rows;
    int position = 0;
    bool atEnd() const { return position >= rows; }
};

// The walker appends until the result ends or limit plus 2 rows are shown. With limit 200, 203
// rows stop at 202 with rows left, and limit 0 still shows 2. The append callback advances the row
// and returns the running index.
TEST(ResultLayout, GridWalkShowsUpToLimitPlusTwoRows) {
    struct Case { int rows; unsigned limit; int shown; bool end; };
    for (const Case& c : std::vector<Case>{{0, 200, 0, true},
                                           {1, 200, 1, true},
                                           {201, 200, 201, true},
                                           {202, 200, 202, true},
                                           {203, 200, 202, false},
                                           {1000, 200, 202, false},
                                           {1000, 300, 302, false},
                                           {1000, 0, 2, false}}) {
        FakeResult r{c.rows};
        int appended = 0;
        WalkGridPage(c.limit, [&] { return r.atEnd(); }, [&] { ++r.position; return appended++; });
        EXPECT_EQ(appended, c.shown) << c.rows << " rows, limit " << c.limit;
        EXPECT_EQ(r.atEnd(), c.end) << c.rows << " rows, limit " << c.limit;
    }
}

// Rows are appended for numbers counter through limit, both ends included, so 0 to 200 takes 201
// rows and 200 to 300 takes 101. The walk stops earlier at the end of the result, and returns
// counter plus the rows appended.
TEST(ResultLayout, TextWalkAppendsFromCounterToLimitInclusive) {
    struct Case { int rows; unsigned counter, limit; int appended; };
    for (const Case& c : std::vector<Case>{{201, 0, 200, 201},
                                           {202, 0, 200, 201},
                                           {1000, 200, 300, 101},   // a next page: 101 rows
                                           {5, 200, 300, 5},
                                           {0, 0, 200, 0}}) {
        FakeResult r{c.rows};
        int appended = 0;
        const unsigned end = WalkTextPage(c.counter, c.limit, [&] { return r.atEnd(); },
                                          [&] { ++r.position; ++appended; });
        EXPECT_EQ(appended, c.appended) << c.rows << " rows from " << c.counter;
        EXPECT_EQ(end, c.counter + static_cast<unsigned>(c.appended));
    }
}

// The underline is three "—" characters and a tab per column, then a newline; zero columns give
// just "\n". Each cell is appended followed by a tab, with its own tabs and line breaks left
// unescaped.
TEST(ResultLayout, TextLines) {
    EXPECT_EQ(TextUnderlineLine(3), "———\t———\t———\t\n");
    EXPECT_EQ(TextUnderlineLine(0), "\n");
    std::string line;
    for (const char* cell : {"", "a\tb", "", "x\r\ny"}) AppendTextCell(line, cell);
    EXPECT_EQ(line, "\ta\tb\t\tx\r\ny\t");
}

// CellPreview cuts at a byte limit but never inside a UTF-8 character. 8 bytes keep two three-byte
// characters (6 bytes), and 2 bytes keep none. Without a limit, the cut is at kCellPreviewBytes.
TEST(CellPreview, CutsWholeCharactersOnly) {
    const std::string chinese = "数据库";   // three bytes each
    EXPECT_EQ(grid::CellPreview(chinese, 9), chinese);
    EXPECT_EQ(grid::CellPreview(chinese, 8), "数据");
    EXPECT_EQ(grid::CellPreview(chinese, 4), "数");
    EXPECT_EQ(grid::CellPreview(chinese, 2), "");
    const std::string big(1 << 20, 'x');
    EXPECT_EQ(grid::CellPreview(big).size(), grid::kCellPreviewBytes);
}
