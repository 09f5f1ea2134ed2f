#include "editor/BatchSplit.h"

#include <cstdint>

namespace editor {

BatchPlan SplitBatches(std::string_view text) {
    BatchPlan plan;
    // A go line right after a separator shares that separator's line break; it is a separator
    // of its own (an empty batch), not the start of the next batch.
    constexpr std::string_view kGoLineAfterSeparator = kBatchSeparator.substr(2);
    std::string_view rest = text;
    bool afterSeparator = false;
    for (;;) {
        if (afterSeparator && rest.starts_with(kGoLineAfterSeparator)) {
            ++plan.skippedEmpty;
            rest.remove_prefix(kGoLineAfterSeparator.size());
            continue;
        }
        const std::size_t pos = rest.find(kBatchSeparator);
        if (pos == std::string_view::npos) break;
        if (pos > 1)
            plan.batches.push_back(rest.substr(0, pos));
        else
            ++plan.skippedEmpty;
        rest.remove_prefix(pos + kBatchSeparator.size());
        afterSeparator = true;
    }
    plan.unterminated = rest;
    return plan;
}

int AddToRunningTotal(int total, long recordsAffected) {
    return static_cast<int>(static_cast<std::uint32_t>(total) +
                            static_cast<std::uint32_t>(recordsAffected));
}

std::string NoBatchRanMessage() {
    return "没有执行任何语句：没有以单独一行“go”结束的批处理。\r\n"
           "要执行的每个批处理之后须另起一行，只写小写的 go；"
           "或者选中要执行的文本，再按 F5 执行所选内容。";
}

}  // namespace editor
