// A field value and the program's one value-to-text rule.
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace ado {

struct Null {};
struct Decimal { std::string digits; };   // exact text as the driver gives it, "." as the point
struct Date { int year = 0, month = 0, day = 0; };
struct Time { int hour = 0, minute = 0, second = 0; };
struct Timestamp { int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0; std::uint32_t fraction = 0; };
struct Binary { std::vector<unsigned char> bytes; };

using Value = std::variant<Null, std::int64_t, double, Decimal, bool, std::string, Date, Time,
                           Timestamp, Binary>;

inline bool IsNull(const Value& v) { return std::holds_alternative<Null>(v); }

// Cell text: null gives ""; text as it is; integers and decimals as their exact digits;
// floating point with up to 15 significant digits; "." as the decimal point; booleans "-1"/"0";
// dates "YYYY-MM-DD HH:MM:SS" (time left out at midnight); times "HH:MM:SS"; binary as "0x"
// and upper-case hex digits. Independent of the user's locale.
std::string CellText(const Value& value);
void AppendCellText(const Value& value, std::string& out);

}  // namespace ado
