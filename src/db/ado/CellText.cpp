/*
 * Turns a cell's Value into text. It visits whichever alternative the Value holds and appends that
 * alternative's text form; CellText wraps AppendCellText to return a fresh string.
 */
#include "db/ado/Value.h"
#include "db/ado/ValueText.h"

namespace ado {

// Appends rather than assigns, so a caller can build one string from many cells.
void AppendCellText(const Value& value, std::string& out) {
    struct Visitor {
        std::string& out;
        // A null cell appends nothing, so it reads the same as an empty string.
        void operator()(const Null&) const {}
        void operator()(std::int64_t v) const { text::AppendInteger(out, v); }
        void operator()(double v) const { text::AppendDouble(out, v); }
        void operator()(const Decimal& v) const { text::AppendDecimal(out, v.digits); }
        void operator()(bool v) const { text::AppendBoolean(out, v); }
        // Strings are appended as they stand, with no quoting or escaping.
        void operator()(const std::string& v) const { out += v; }
        void operator()(const Date& v) const { text::AppendDate(out, v); }
        void operator()(const Time& v) const { text::AppendTime(out, v); }
        void operator()(const Timestamp& v) const { text::AppendTimestamp(out, v); }
        void operator()(const Binary& v) const { text::AppendHex(out, v.bytes.data(), v.bytes.size()); }
    };
    std::visit(Visitor{out}, value);
}

std::string CellText(const Value& value) {
    std::string out;
    AppendCellText(value, out);
    return out;
}

}  // namespace ado
