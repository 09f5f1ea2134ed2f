// Cutting the editor's text into the batches that F5 runs. Plain byte logic, no toolkit.
//
// A batch is the text before a separator "\r\ngo\r\n": a line holding exactly the lower-case
// word go, with a line break before and after it. Text after the last separator is not run.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace editor {

inline constexpr std::string_view kBatchSeparator = "\r\ngo\r\n";

struct BatchPlan {
    std::vector<std::string_view> batches;   // to run, in order (views into the text)
    std::size_t skippedEmpty = 0;            // batches of zero or one byte, skipped
    std::string_view unterminated;           // text after the last separator: not run
};

// The batches of `text`. A separator at position 0 or 1 of the remaining text marks an empty
// batch: it is skipped and cutting goes on after it.
BatchPlan SplitBatches(std::string_view text);

// Adds a batch's records-affected count to the running total, wrapping like the 32-bit
// counter the result view shows instead of overflowing.
int AddToRunningTotal(int total, long recordsAffected);

// The result pane's text when F5 found nothing to run in a text without a selection.
std::string NoBatchRanMessage();

}  // namespace editor
