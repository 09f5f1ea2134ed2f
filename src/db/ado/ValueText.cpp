#include "db/ado/ValueText.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace ado::text {
namespace {

void AppendPadded(std::string& out, int v, int width) {
    char buf[16];
    char* p = buf + sizeof buf;
    const bool negative = v < 0;
    unsigned u = negative ? 0u - static_cast<unsigned>(v) : static_cast<unsigned>(v);
    int digits = 0;
    do {
        *--p = static_cast<char>('0' + u % 10);
        u /= 10;
        ++digits;
    } while (u != 0);
    while (digits++ < width) *--p = '0';
    if (negative) *--p = '-';
    out.append(p, static_cast<std::size_t>(buf + sizeof buf - p));
}

// Reads exactly `count` digits at s[pos].
bool Digits(std::string_view s, std::size_t& pos, std::size_t count, int& v) {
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
            if (!Expect(s, pos, '.') || pos == s.size()) return false;
            std::uint32_t scale = 100000000;   // nanoseconds
            for (; pos < s.size(); ++pos) {
                const char c = s[pos];
                if (c < '0' || c > '9') return false;
                fraction += static_cast<std::uint32_t>(c - '0') * scale;
                scale /= 10;
            }
        }
    }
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
    AppendPadded(out, d.year, 4);
    out += '-';
    AppendPadded(out, d.month, 2);
    out += '-';
    AppendPadded(out, d.day, 2);
}

void AppendTime(std::string& out, const Time& t) {
    AppendPadded(out, t.hour, 2);
    out += ':';
    AppendPadded(out, t.minute, 2);
    out += ':';
    AppendPadded(out, t.second, 2);
}

void AppendTimestamp(std::string& out, const Timestamp& t) {
    AppendDate(out, Date{t.year, t.month, t.day});
    if (t.hour == 0 && t.minute == 0 && t.second == 0) return;
    out += ' ';
    AppendTime(out, Time{t.hour, t.minute, t.second});
}

void AppendHex(std::string& out, const unsigned char* bytes, std::size_t n) {
    static const char kHex[] = "0123456789ABCDEF";
    const std::size_t start = out.size();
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
    if (!digits.empty() && digits.front() == '.') {
        out += '0';
    } else if (digits.size() > 1 && digits.front() == '-' && digits[1] == '.') {
        out += "-0";
        digits.remove_prefix(1);
    }
    out.append(digits);
}

double WidenFloat(float v) {
    if (!std::isfinite(v)) return v;
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    double d = v;
    std::from_chars(buf, r.ptr, d);
    return d;
}

bool ParseInteger(std::string_view s, std::int64_t& v) {
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    return !s.empty() && r.ec == std::errc() && r.ptr == s.data() + s.size();
}

bool ParseDouble(std::string_view s, double& v) {
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    return !s.empty() && r.ec == std::errc() && r.ptr == s.data() + s.size();
}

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
    return ReadTime(s, pos, t, fraction);
}

bool ParseTimestamp(std::string_view s, Timestamp& t) {
    std::size_t pos = 0;
    Date d;
    if (!ReadDate(s, pos, d)) return false;
    Time time;
    std::uint32_t fraction = 0;
    if (pos < s.size()) {
        if (s[pos] != ' ' && s[pos] != 'T') return false;
        ++pos;
        if (!ReadTime(s, pos, time, fraction)) return false;
    }
    t = Timestamp{d.year, d.month, d.day, time.hour, time.minute, time.second, fraction};
    return true;
}

}  // namespace ado::text
