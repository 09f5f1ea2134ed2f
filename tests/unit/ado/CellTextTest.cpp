// The one value-to-text rule, and the reading of values that drivers hand over as text.
#include "db/ado/Value.h"
#include "db/ado/ValueText.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <limits>

using namespace ado;

// The table fixes each format. A Decimal keeps its digits and gains a leading 0 (".5" gives
// "0.5"). A double uses at most 15 significant digits and an E exponent for very large or small
// magnitudes, so 1/3 gives fifteen 3s. true is "-1" and binary is "0x" plus upper-case hex. A
// timestamp drops its fraction and, at midnight, its time as well.
TEST(CellText, EachKindOfValue) {
    const std::pair<Value, const char*> cases[] = {
        {Null{}, ""},
        {std::string("O'Brien \"中文\""), "O'Brien \"中文\""},
        {std::int64_t{0}, "0"},
        {std::int64_t{-42}, "-42"},
        {std::numeric_limits<std::int64_t>::min(), "-9223372036854775808"},
        {Decimal{"12345678901234567890.123"}, "12345678901234567890.123"},
        {Decimal{"-0.50"}, "-0.50"},
        {Decimal{".5"}, "0.5"},
        {Decimal{"-.5"}, "-0.5"},
        {0.1, "0.1"},
        {1.5, "1.5"},
        {-2.0, "-2"},
        {1.0 / 3.0, "0.333333333333333"},
        {123456789012345678.0, "1.23456789012346E+17"},
        {1e20, "1E+20"},
        {1.5e-7, "1.5E-7"},
        {0.0001, "0.0001"},
        {std::numeric_limits<double>::infinity(), "Infinity"},
        {true, "-1"},
        {false, "0"},
        {Date{2004, 8, 12}, "2004-08-12"},
        {Time{9, 5, 0}, "09:05:00"},
        {Time{0, 0, 0}, "00:00:00"},
        {Timestamp{2004, 8, 1, 9, 5, 0, 0}, "2004-08-01 09:05:00"},
        {Timestamp{2004, 8, 12, 0, 0, 0, 0}, "2004-08-12"},
        {Timestamp{2004, 8, 12, 0, 0, 0, 500000000}, "2004-08-12"},
        {Timestamp{2024, 12, 31, 23, 59, 59, 999000000}, "2024-12-31 23:59:59"},
        {Timestamp{987, 1, 2, 3, 4, 5, 0}, "0987-01-02 03:04:05"},
        {Binary{{0x00, 0xAB, 0x7F}}, "0x00AB7F"},
        {Binary{}, "0x"},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(CellText(value), text);
}

TEST(CellText, IndependentOfTheLocale) {
    // A locale with a decimal comma, where one is installed; the rule must not follow it.
    const char* old = std::setlocale(LC_NUMERIC, nullptr);
    // The name setlocale returns is copied at once, as a later setlocale call may overwrite that
    // buffer.
    const std::string saved = old ? old : "C";
    // setlocale returns null for a locale that is not installed, so without either one the checks
    // are skipped and the test passes.
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") || std::setlocale(LC_NUMERIC, "fr_FR.UTF-8")) {
        EXPECT_EQ(CellText(Value{2.5}), "2.5");
        double v = 0;
        EXPECT_TRUE(text::ParseDouble("2.5", v));
        EXPECT_EQ(v, 2.5);
    }
    // Restored so later tests in the process run under the original numeric locale.
    std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(CellText, AppendsToWhatIsThere) {
    std::string out = "a\t";
    AppendCellText(Value{std::int64_t{7}}, out);
    // A Null appends nothing and leaves what is there.
    AppendCellText(Value{Null{}}, out);
    EXPECT_EQ(out, "a\t7");
}

TEST(ValueText, FloatsWidenToTheirShortestText) {
    // The widened double equals the float's shortest decimal text, so 0.1f gives exactly 0.1
    // rather than the float's exact binary value.
    EXPECT_EQ(text::WidenFloat(0.1f), 0.1);
    EXPECT_EQ(text::WidenFloat(1.25f), 1.25);
    EXPECT_EQ(CellText(Value{text::WidenFloat(3.14159f)}), "3.14159");
}

TEST(ValueText, ParsesOnlyWholeTexts) {
    std::int64_t i = 0;
    EXPECT_TRUE(text::ParseInteger("-12", i));
    EXPECT_EQ(i, -12);
    EXPECT_TRUE(text::ParseInteger("+7", i));
    EXPECT_FALSE(text::ParseInteger("12.5", i));
    EXPECT_FALSE(text::ParseInteger("abc", i));
    EXPECT_FALSE(text::ParseInteger("", i));
    // A value beyond the int64 range is refused.
    EXPECT_FALSE(text::ParseInteger("99999999999999999999", i));
    double d = 0;
    EXPECT_TRUE(text::ParseDouble("1.0e+20", d));
    EXPECT_EQ(d, 1e20);
    // Only '.' is taken as a decimal separator.
    EXPECT_FALSE(text::ParseDouble("1,5", d));
    bool b = false;
    EXPECT_TRUE(text::ParseBoolean("1", b));
    EXPECT_TRUE(b);
    EXPECT_FALSE(text::ParseBoolean("yes", b));

    Timestamp t;
    // The .123 is kept in fraction as 123000000 billionths, while the cell text leaves it out.
    ASSERT_TRUE(text::ParseTimestamp("2024-01-02 03:04:05.123", t));
    EXPECT_EQ(CellText(Value{t}), "2024-01-02 03:04:05");
    EXPECT_EQ(t.fraction, 123000000u);
    // A 'T' separator and missing seconds are accepted.
    ASSERT_TRUE(text::ParseTimestamp("2024-01-02T03:04", t));
    EXPECT_EQ(CellText(Value{t}), "2024-01-02 03:04:00");
    ASSERT_TRUE(text::ParseTimestamp("2024-01-02", t));
    EXPECT_EQ(CellText(Value{t}), "2024-01-02");
    EXPECT_FALSE(text::ParseTimestamp("2024-13-02 00:00:00", t));
    // An offset after the time makes the whole text invalid.
    EXPECT_FALSE(text::ParseTimestamp("2024-01-02 03:04:05+02:00", t));
    EXPECT_FALSE(text::ParseTimestamp("1704164645", t));
    Date dt;
    EXPECT_TRUE(text::ParseDate("2024-02-29", dt));
    // ParseDate refuses a text with a time after the date.
    EXPECT_FALSE(text::ParseDate("2024-02-29 10:00:00", dt));
    Time tm;
    EXPECT_TRUE(text::ParseTime("23:59:59", tm));
    EXPECT_FALSE(text::ParseTime("24:00:00", tm));
}

// A driver text that is already what CellText would write may be kept as it came.
TEST(ValueText, TextsThatAreTheirOwnCellText) {
    // Each accepted text round-trips: parsed and written again, it gives itself.
    for (const char* s : {"0", "7", "-12", "123456789012345678"}) {
        EXPECT_TRUE(text::IsIntegerCellText(s)) << s;
        std::int64_t v = 0;
        ASSERT_TRUE(text::ParseInteger(s, v));
        EXPECT_EQ(CellText(Value{v}), s);
    }
    // "-0" and "007" are refused because CellText writes their values as "0" and "7". 18 digits
    // pass while 19 digits fail, though that value fits in int64.
    for (const char* s : {"", "-", "-0", "007", "+5", "1.0", "1e3", "1234567890123456789", "12a"})
        EXPECT_FALSE(text::IsIntegerCellText(s)) << s;
    EXPECT_TRUE(text::IsTimestampCellText("2024-02-29 13:45:30"));
    // The midnight form is accepted although CellText writes only the date for that timestamp, so
    // this check is about shape.
    EXPECT_TRUE(text::IsTimestampCellText("2024-02-29 00:00:00"));
    for (const char* s : {"2024-02-29T13:45:30", "2024-02-29 13:45", "2024-02-29 13:45:30.5", "2024-02-29"})
        EXPECT_FALSE(text::IsTimestampCellText(s)) << s;
}
