// Values to cell text and, for drivers that hand every value over as text, text to values.
// Locale-independent throughout.
#pragma once

#include "db/ado/Value.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace ado::text {

void AppendInteger(std::string& out, std::int64_t v);
void AppendDouble(std::string& out, double v);      // up to 15 significant digits
void AppendBoolean(std::string& out, bool v);       // "-1" / "0"
void AppendDate(std::string& out, const Date& d);   // YYYY-MM-DD
void AppendTime(std::string& out, const Time& t);   // HH:MM:SS
void AppendTimestamp(std::string& out, const Timestamp& t);   // time left out at midnight
void AppendHex(std::string& out, const unsigned char* bytes, std::size_t n);   // 0x + HEX
void AppendDecimal(std::string& out, std::string_view digits);   // "0" before a bare point

// A float as the double its shortest decimal text names (0.1f gives 0.1, not 0.100000001490116).
double WidenFloat(float v);

// Whole-text parsers; false when the text is not exactly of the form.
bool ParseInteger(std::string_view s, std::int64_t& v);
bool ParseDouble(std::string_view s, double& v);
bool ParseBoolean(std::string_view s, bool& v);   // "1"/"0", "true"/"false"
bool ParseDate(std::string_view s, Date& d);     // YYYY-MM-DD
bool ParseTime(std::string_view s, Time& t);     // HH:MM[:SS[.fraction]]
// YYYY-MM-DD[( |T)HH:MM[:SS[.fraction]]]; the fraction in nanoseconds.
bool ParseTimestamp(std::string_view s, Timestamp& t);

// Texts that are already their own cell text: an integer's digits as AppendInteger writes them
// (within 64 bits), and a text of the form "YYYY-MM-DD HH:MM:SS" (its cell text leaves out a
// midnight time, as a timestamp's does).
bool IsIntegerCellText(std::string_view s);
bool IsTimestampCellText(std::string_view s);

}  // namespace ado::text
