/*
 * Tests SplitBatches, which cuts editor text into batches at separator lines, and
 * AddToRunningTotal. Per the cases, a separator is a line holding exactly lowercase "go", with a
 * CRLF before it and a CRLF after it. Each batch is the text before the separator, without the
 * line break. Batches of zero or one byte are only counted in skippedEmpty, and whatever follows
 * the last separator comes back as unterminated and is not run.
 */
#include "editor/BatchSplit.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace {

// batches is what must be run, skipped the count of dropped short batches, and unterminated the
// leftover text.
struct Case {
    const char* name;
    std::string text;
    std::vector<std::string> batches;
    std::size_t skipped;
    std::string unterminated;
};

// The table is built once, in a function-local static. The single-byte batch "x" is skipped while
// the two-byte "ab" runs; a "go" on the first line has no CRLF before it, so it stays inside its
// batch.
const std::vector<Case>& Cases() {
    static const std::vector<Case> cases = {
        {"statement and separator", "select 1\r\ngo\r\n", {"select 1"}, 0, ""},
        {"no separator runs nothing", "select 1", {}, 0, "select 1"},
        {"go on the last line without a break", "select 1\r\ngo", {}, 0, "select 1\r\ngo"},
        {"three statements, two separators", "update a\r\ngo\r\nupdate b\r\ngo\r\nupdate c",
         {"update a", "update b"}, 0, "update c"},
        {"one-byte batch is skipped", "x\r\ngo\r\nselect 2\r\ngo\r\n", {"select 2"}, 1, ""},
        // An empty line between separators used to end the loop; the batch after it still runs.
        {"empty batch is skipped and cutting goes on",
         "select 1\r\ngo\r\n\r\ngo\r\nselect 2\r\ngo\r\n", {"select 1", "select 2"}, 1, ""},
        {"separator at the very start", "\r\ngo\r\nselect 1\r\ngo\r\n", {"select 1"}, 1, ""},
        {"only separators", "\r\ngo\r\n\r\ngo\r\n", {}, 2, ""},
        {"two-byte batch runs", "ab\r\ngo\r\n", {"ab"}, 0, ""},
        {"GO in capitals is no separator", "select 1\r\nGO\r\n", {}, 0, "select 1\r\nGO\r\n"},
        {"blank before go is no separator", "select 1\r\n go\r\n", {}, 0, "select 1\r\n go\r\n"},
        {"blank after go is no separator", "select 1\r\ngo \r\n", {}, 0, "select 1\r\ngo \r\n"},
        {"LF-only line ends are no separator", "select 1\ngo\n", {}, 0, "select 1\ngo\n"},
        {"go inside a word is no separator", "select 1\r\ngone\r\n", {}, 0, "select 1\r\ngone\r\n"},
        // Two go lines in a row: the second is an empty batch, never sent as "go" to the server.
        {"go line after a separator", "a1\r\ngo\r\ngo\r\nb2\r\ngo\r\ngo", {"a1", "b2"}, 1, "go"},
        {"go on the first line is no separator", "go\r\nab\r\ngo\r\n", {"go\r\nab"}, 0, ""},
        {"multi-line batch keeps its breaks", "select 1,\r\n  2\r\ngo\r\n", {"select 1,\r\n  2"}, 0, ""},
        {"UTF-8 text is cut by bytes", "insert into t values('中文')\r\ngo\r\n",
         {"insert into t values('中文')"}, 0, ""},
        {"NUL byte inside a batch", std::string("ab\0c\r\ngo\r\n", 10), {std::string("ab\0c", 4)}, 0, ""},
        {"empty text", "", {}, 0, ""},
    };
    return cases;
}

// Batches and the leftover are copied into std::string before comparing, and SCOPED_TRACE names
// the failing case.
TEST(BatchSplit, TableOfCases) {
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        const editor::BatchPlan plan = editor::SplitBatches(c.text);
        std::vector<std::string> got(plan.batches.begin(), plan.batches.end());
        EXPECT_EQ(got, c.batches);
        EXPECT_EQ(plan.skippedEmpty, c.skipped);
        EXPECT_EQ(std::string(plan.unterminated), c.unterminated);
    }
}

// 100000 separated statements in one call; the test checks the count and that the last batch is
// intact.
TEST(BatchSplit, ManyBatchesInOnePass) {
    std::string text;
    for (int i = 0; i < 100000; ++i) text += "insert into t values(" + std::to_string(i) + ")\r\ngo\r\n";
    const editor::BatchPlan plan = editor::SplitBatches(text);
    ASSERT_EQ(plan.batches.size(), 100000u);
    EXPECT_EQ(plan.batches.back(), "insert into t values(99999)");
}

// The total wraps instead of saturating: INT_MAX plus 1 gives INT_MIN. Adding a query's -1 to 0
// gives -1.
TEST(BatchSplit, RunningTotalSumsAndWraps) {
    EXPECT_EQ(editor::AddToRunningTotal(3, 4), 7);
    EXPECT_EQ(editor::AddToRunningTotal(0, -1), -1);   // a query reports -1
    EXPECT_EQ(editor::AddToRunningTotal(INT_MAX, 1), INT_MIN);
}

}  // namespace
