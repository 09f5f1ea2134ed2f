/*
 * Converts between values and text without depending on the locale, through std::to_chars and
 * std::from_chars and hand-written digit code. The Append functions add to the caller's string,
 * and the Parse functions return false unless the whole text is read. The date and time readers
 * share a position index that Digits and Expect advance only when they succeed, so a reader that
 * fails can leave pos partway through.
 */
#include "db/ado/ValueText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace ado::text {
namespace {

// Holds the two-character text of every number from 0 to 99 in order, so the digits of v start at
// offset 2 * v.
constexpr char kPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Writes v as exactly `width` (2 or 4) digits; other values take what they need.
char* PutDigits(char* p, int v, int width) {
    // The table serves the common case. For example, width 4 with 2024 copies "20" and then "24".
    if (width == 2 && v >= 0 && v <= 99) {
        std::memcpy(p, kPairs + 2 * v, 2);
        return p + 2;
    }
    if (width == 4 && v >= 0 && v <= 9999) {
        std::memcpy(p, kPairs + 2 * (v / 100), 2);
        std::memcpy(p + 2, kPairs + 2 * (v % 100), 2);
        return p + 4;
    }
    // Out-of-range values are written by to_chars and padded with leading zeros to width. For
    // example, year 12345 with width 4 gives "12345".
    char buf[16];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    for (auto n = r.ptr - buf; n < width; ++n) *p++ = '0';
    return std::copy(buf, r.ptr, p);
}

char* PutDate(char* p, int year, int month, int day) {
    p = PutDigits(p, year, 4);
    *p++ = '-';
    p = PutDigits(p, month, 2);
    *p++ = '-';
    return PutDigits(p, day, 2);
}

char* PutTime(char* p, int hour, int minute, int second) {
    p = PutDigits(p, hour, 2);
    *p++ = ':';
    p = PutDigits(p, minute, 2);
    *p++ = ':';
    return PutDigits(p, second, 2);
}

// Reads exactly `count` digits at s[pos].
bool Digits(std::string_view s, std::size_t& pos, std::size_t count, int& v) {
    // The check against the size comes first, so a short text fails without reading past its end.
    if (pos + count > s.size()) return false;
    v = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const char c = s[pos + i];
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    pos += count;
    return true;
}

bool Expect(std::string_view s, std::size_t& pos, char c) {
    if (pos >= s.size() || s[pos] != c) return false;
    ++pos;
    return true;
}

// The day is checked only against 1 to 31, not against the month, so "2023-02-31" is accepted.
bool ReadDate(std::string_view s, std::size_t& pos, Date& d) {
    return Digits(s, pos, 4, d.year) && Expect(s, pos, '-') && Digits(s, pos, 2, d.month) &&
           Expect(s, pos, '-') && Digits(s, pos, 2, d.day) && d.month >= 1 && d.month <= 12 &&
           d.day >= 1 && d.day <= 31;
}

// HH:MM[:SS[.fraction]] up to the end of the text.
bool ReadTime(std::string_view s, std::size_t& pos, Time& t, std::uint32_t& fraction) {
    fraction = 0;
    t.second = 0;
    if (!Digits(s, pos, 2, t.hour) || !Expect(s, pos, ':') || !Digits(s, pos, 2, t.minute))
        return false;
    if (pos < s.size()) {
        if (!Expect(s, pos, ':') || !Digits(s, pos, 2, t.second)) return false;
        if (pos < s.size()) {
            // A '.' must be followed by at least one digit.
            if (!Expect(s, pos, '.') || pos == s.size()) return false;
            // Each digit is worth a tenth of the one before it. For example, ".5" adds 500000000,
            // and after nine digits scale reaches 0, so any tenth or later digit adds nothing.
            std::uint32_t scale = 100000000;   // nanoseconds
            for (; pos < s.size(); ++pos) {
                const char c = s[pos];
                if (c < '0' || c > '9') return false;
                fraction += static_cast<std::uint32_t>(c - '0') * scale;
                scale /= 10;
            }
        }
    }
    // A second of 60 is allowed, which leaves room for a leap second.
    return t.hour <= 23 && t.minute <= 59 && t.second <= 60;
}

}  // namespace

void AppendInteger(std::string& out, std::int64_t v) {
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
}

void AppendDouble(std::string& out, double v) {
    if (std::isnan(v)) {
        out += "NaN";
        return;
    }
    if (std::isinf(v)) {
        out += v < 0 ? "-Infinity" : "Infinity";
        return;
    }
    char buf[40];
    // The general format with 15 significant digits is written as text and then reshaped. The
    // mantissa is copied up to the 'e', and the exponent's sign and digits follow an 'E'.
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 15);
    // "1e+20" is written "1E+20", "1e-07" "1E-7", as the platform's conversion did.
    const char* end = r.ptr;
    const char* e = std::find(static_cast<const char*>(buf), end, 'e');
    out.append(buf, static_cast<std::size_t>(e - buf));
    if (e == end) return;
    out += 'E';
    out += e[1];
    const char* digits = e + 2;
    while (digits + 1 < end && *digits == '0') ++digits;
    out.append(digits, static_cast<std::size_t>(end - digits));
}

void AppendBoolean(std::string& out, bool v) { out += v ? "-1" : "0"; }

void AppendDate(std::string& out, const Date& d) {
    char buf[48];
    out.append(buf, static_cast<std::size_t>(PutDate(buf, d.year, d.month, d.day) - buf));
}

void AppendTime(std::string& out, const Time& t) {
    char buf[48];
    out.append(buf, static_cast<std::size_t>(PutTime(buf, t.hour, t.minute, t.second) - buf));
}

void AppendTimestamp(std::string& out, const Timestamp& t) {
    char buf[64];
    char* p = PutDate(buf, t.year, t.month, t.day);
    if (t.hour != 0 || t.minute != 0 || t.second != 0) {
        *p++ = ' ';
        p = PutTime(p, t.hour, t.minute, t.second);
    }
    out.append(buf, static_cast<std::size_t>(p - buf));
}

void AppendHex(std::string& out, const unsigned char* bytes, std::size_t n) {
    static const char kHex[] = "0123456789ABCDEF";
    const std::size_t start = out.size();
    // The string grows once to its final length, two characters per byte plus "0x", and is then
    // written in place. Zero bytes give "0x".
    out.resize(start + 2 + 2 * n);
    char* p = out.data() + start;
    *p++ = '0';
    *p++ = 'x';
    for (std::size_t i = 0; i < n; ++i) {
        *p++ = kHex[bytes[i] >> 4];
        *p++ = kHex[bytes[i] & 15];
    }
}

void AppendDecimal(std::string& out, std::string_view digits) {
    // A missing leading zero is added, so ".5" becomes "0.5" and "-.5" becomes "-0.5".
    if (!digits.empty() && digits.front() == '.') {
        out += '0';
    } else if (digits.size() > 1 && digits.front() == '-' && digits[1] == '.') {
        out += "-0";
        digits.remove_prefix(1);
    }
    out.append(digits);
}

// Goes through the float's shortest decimal text, so 0.1f becomes the double 0.1 rather than
// 0.100000001490116. Infinities and NaN pass unchanged, and d keeps the plain widening if parsing
// fails.
double WidenFloat(float v) {
    if (!std::isfinite(v)) return v;
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    double d = v;
    std::from_chars(buf, r.ptr, d);
    return d;
}

bool ParseInteger(std::string_view s, std::int64_t& v) {
    // A leading '+' is dropped because from_chars does not accept it. A '+' alone fails through
    // the empty check, and out-of-range text fails through ec.
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    return !s.empty() && r.ec == std::errc() && r.ptr == s.data() + s.size();
}

bool ParseDouble(std::string_view s, double& v) {
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    return !s.empty() && r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// Only these six spellings are accepted, so "True" or "yes" fails and leaves v unchanged.
bool ParseBoolean(std::string_view s, bool& v) {
    if (s == "1" || s == "true" || s == "TRUE") {
        v = true;
        return true;
    }
    if (s == "0" || s == "false" || s == "FALSE") {
        v = false;
        return true;
    }
    return false;
}

bool ParseDate(std::string_view s, Date& d) {
    std::size_t pos = 0;
    return ReadDate(s, pos, d) && pos == s.size();
}

bool ParseTime(std::string_view s, Time& t) {
    std::size_t pos = 0;
    std::uint32_t fraction = 0;
    // ReadTime reads to the end of the text, so no length check follows. The fraction is read and
    // discarded.
    return ReadTime(s, pos, t, fraction);
}

namespace {

// The fields of a valid "YYYY-MM-DD HH:MM:SS" (or with 'T'), read straight from their places.
bool ReadCommonTimestamp(std::string_view s, Timestamp& t) {
    if (s.size() != 19 || s[4] != '-' || s[7] != '-' || (s[10] != ' ' && s[10] != 'T') || s[13] != ':' ||
        s[16] != ':')
        return false;
    // Subtracting '0' in unsigned arithmetic turns any character below '0' into a large number, so
    // a single test for greater than 9 rejects every non-digit.
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    constexpr unsigned zero = '0';
    unsigned d[19];
    d[0] = p[0] - zero, d[1] = p[1] - zero, d[2] = p[2] - zero, d[3] = p[3] - zero;
    d[5] = p[5] - zero, d[6] = p[6] - zero, d[8] = p[8] - zero, d[9] = p[9] - zero;
    d[11] = p[11] - zero, d[12] = p[12] - zero, d[14] = p[14] - zero, d[15] = p[15] - zero;
    d[17] = p[17] - zero, d[18] = p[18] - zero;
    // Every place but the separators holds a digit.
    const bool bad = (d[0] > 9) | (d[1] > 9) | (d[2] > 9) | (d[3] > 9) | (d[5] > 9) | (d[6] > 9) | (d[8] > 9) |
                     (d[9] > 9) | (d[11] > 9) | (d[12] > 9) | (d[14] > 9) | (d[15] > 9) | (d[17] > 9) | (d[18] > 9);
    if (bad) return false;
    t.year = static_cast<int>(d[0] * 1000 + d[1] * 100 + d[2] * 10 + d[3]);
    t.month = static_cast<int>(d[5] * 10 + d[6]);
    t.day = static_cast<int>(d[8] * 10 + d[9]);
    t.hour = static_cast<int>(d[11] * 10 + d[12]);
    t.minute = static_cast<int>(d[14] * 10 + d[15]);
    t.second = static_cast<int>(d[17] * 10 + d[18]);
    t.fraction = 0;
    return t.month >= 1 && t.month <= 12 && t.day >= 1 && t.day <= 31 && t.hour <= 23 && t.minute <= 59 &&
           t.second <= 60;
}

}  // namespace

bool ParseTimestamp(std::string_view s, Timestamp& t) {
    // Texts of exactly 19 characters take the fixed-position reader, which accepts only that full
    // layout. Any other length goes through the general readers.
    if (s.size() == 19) return ReadCommonTimestamp(s, t);
    std::size_t pos = 0;
    Date d;
    if (!ReadDate(s, pos, d)) return false;
    Time time;
    std::uint32_t fraction = 0;
    // A date alone is valid and leaves the time at midnight, because Time defaults to zero.
    if (pos < s.size()) {
        if (s[pos] != ' ' && s[pos] != 'T') return false;
        ++pos;
        if (!ReadTime(s, pos, time, fraction)) return false;
    }
    t = Timestamp{d.year, d.month, d.day, time.hour, time.minute, time.second, fraction};
    return true;
}

bool IsIntegerCellText(std::string_view s) {
    // "0", or an optional '-' and 1 to 18 digits without a leading zero (19 may not fit).
    const std::string_view digits = !s.empty() && s.front() == '-' ? s.substr(1) : s;
    if (digits.empty() || digits.size() > 18) return false;
    // A leading zero is accepted only for "0" itself, so "-0" and "007" fail.
    if (digits.front() == '0') return s == "0";
    for (char c : digits)
        if (c < '0' || c > '9') return false;
    return true;
}

bool IsTimestampCellText(std::string_view s) {
    // The places of the separators only: a text that is no timestamp shows as it is either way,
    // and reading its value gives the text (RowView::value).
    return s.size() == 19 && s[4] == '-' && s[7] == '-' && s[10] == ' ' && s[13] == ':' && s[16] == ':';
}

}  // namespace ado::text
