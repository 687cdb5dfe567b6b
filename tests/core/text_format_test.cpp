/*
 * Pins the exact text that numbers, bools, dates, enum values and position keys turn into, and
 * what the matching readers accept. Most tests run a table of inputs through one function, and
 * doubles and dates are also written and read back. The readers take a whole, well-formed text or
 * return an empty optional, never a partial value. Position keys are only written, since they run
 * their parts together and cannot be split again.
 */
#include "core/text_format.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>

namespace kestra {
namespace {

// Rounding to fifteen digits comes before the choice of form, so 999999999999999.9 becomes 1E+15.
// Plain digits are used from 0.0001 up to below 1E+15 and an exponent of at least two digits
// outside that. Negative zero loses its sign.
TEST(TextFormat, DoubleTextIsGeneralFormWithFifteenDigits) {
    struct Case {
        double value;
        const char* text;
    };
    const Case cases[] = {
        {400, "400"},
        {0, "0"},
        {-0.0, "0"},
        {12.5, "12.5"},
        {-2.5, "-2.5"},
        {0.1, "0.1"},
        {0.1 + 0.2, "0.3"},
        {1.0 / 3.0, "0.333333333333333"},
        {123456789012345, "123456789012345"},
        {999999999999999.9, "1E+15"},
        {1e15, "1E+15"},
        {1.5e16, "1.5E+16"},
        {1e100, "1E+100"},
        {0.0001, "0.0001"},
        {0.00001, "1E-05"},
        {-1.25e-7, "-1.25E-07"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DoubleText(c.value), c.text) << c.value;
}

// Texts are compared because fifteen digits do not always identify one double. DBL_MAX is the hard
// case: its text rounds up to 1.79769313486232E+308, which is beyond the range, and reads back
// only because ParseDouble stops at DBL_MAX.
TEST(TextFormat, DoubleTextReadsBackToTheSameFifteenDigits) {
    for (double v : {400.0, 5.0, 123456.789, 1.5e16, 987654321098765.0, 3.14159265358979e-9,
                     DBL_MAX, -DBL_MIN}) {
        const auto back = ParseDouble(DoubleText(v));
        ASSERT_TRUE(back.has_value()) << DoubleText(v);
        EXPECT_EQ(DoubleText(*back), DoubleText(v));
        EXPECT_NEAR(*back, v, std::fabs(v) * 1e-14);
    }
}

// The whole text must be used up, so spaces, trailing letters and an exponent without digits are
// refused. A number too large for a double is not refused but becomes the largest one of its sign.
TEST(TextFormat, ParseDoubleTakesOnlyAWholeDecimalNumber) {
    struct Case {
        const char* text;
        std::optional<double> value;
    };
    const Case cases[] = {
        {"400", 400.0},
        {"-0.5", -0.5},
        {"+3", 3.0},
        {".5", 0.5},
        {"5.", 5.0},
        {"1.5E+16", 1.5e16},
        {"1e-05", 1e-5},
        {"1E+400", DBL_MAX},
        {"-1E+400", -DBL_MAX},
        {"", std::nullopt},
        {"abc", std::nullopt},
        {"12abc", std::nullopt},
        {" 12", std::nullopt},
        {"12 ", std::nullopt},
        {"1,5", std::nullopt},
        {"1.2.3", std::nullopt},
        {".", std::nullopt},
        {"-", std::nullopt},
        {"1e", std::nullopt},
        {"1e+", std::nullopt},
        {"nan", std::nullopt},
        {"inf", std::nullopt},
        {"Infinity", std::nullopt},
        {"0x10", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseDouble(c.text), c.value) << '"' << c.text << '"';
    // The explicit length keeps the null character in the string. Passed as a plain literal, the
    // text would end after "12" and be accepted.
    EXPECT_EQ(ParseDouble(std::string("12\0", 3)), std::nullopt);
}

// Seven digits decide the form: 1234567 still fits, while 1e7 needs eight and gets an exponent.
// Both zeros give "0", so a coordinate of -0 leads to the same key as 0.
TEST(TextFormat, FloatKeyTextIsGeneralFormWithSevenDigits) {
    struct Case {
        float value;
        const char* text;
    };
    const Case cases[] = {
        {12.5f, "12.5"},
        {-3.0f, "-3"},
        {0.0f, "0"},
        {-0.0f, "0"},
        {0.1f, "0.1"},
        {-45.67f, "-45.67"},
        {1234567.0f, "1234567"},
        {1e7f, "1E+07"},
        {12345678.0f, "1.234568E+07"},
        {0.0001f, "0.0001"},
        {1e-5f, "1E-05"},
        {3.1415927f, "3.141593"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FloatKeyText(c.value), c.text) << c.value;
}

TEST(TextFormat, PositionKeysRunNameXAndZTogether) {
    EXPECT_EQ(PositionKey("statusField", 12.5f, -3.0f), "statusField12.5-3");
    // The parts are "statusProduct", "1", "4" and "20", which join to "statusProduct1420".
    EXPECT_EQ(PositionKey("statusProduct" + IntKeyText(1), 4.0f, 20.0f), "statusProduct1420");
    // No separator: these two places share a key, so scenes must not place objects like this.
    EXPECT_EQ(PositionKey("statusField", 1.0f, 23.0f), PositionKey("statusField", 12.0f, 3.0f));
    EXPECT_EQ(IntKeyText(-12), "-12");
    // The magnitude of the smallest int does not fit in an int, so code that negates the value
    // first would overflow here.
    EXPECT_EQ(IntKeyText(std::numeric_limits<int>::min()), "-2147483648");
}

// Writing gives one fixed spelling, while reading ignores case but nothing else: digits, spaces
// and shortened words are refused.
TEST(TextFormat, BoolsAreTrueFalseAndReadInAnyCase) {
    EXPECT_EQ(BoolText(true), "True");
    EXPECT_EQ(BoolText(false), "False");
    for (const char* t : {"True", "true", "TRUE", "tRuE"})
        EXPECT_EQ(ParseBool(t), true) << t;
    for (const char* f : {"False", "false", "FALSE"})
        EXPECT_EQ(ParseBool(f), false) << f;
    for (const char* bad : {"", "1", "yes", " True", "Truee", "T"}) {
        EXPECT_EQ(ParseBool(bad), std::nullopt) << bad;
    }
}

TEST(TextFormat, DateTimeTextRoundTrips) {
    // Year comes first in the struct but month first in the text, so 7 March is written 03/07,
    // with every field padded by zeros.
    const engine::LocalDateTime t{2026, 3, 7, 9, 5, 4};
    EXPECT_EQ(DateTimeText(t), "03/07/2026 09:05:04");
    const auto back = ParseDateTime("03/07/2026 09:05:04");
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(engine::ToLocalSeconds(*back), engine::ToLocalSeconds(t));
    // 2024 is a leap year, so 29 February exists. The two lines below are the first and last
    // moments of the accepted years, 1 to 9999.
    EXPECT_TRUE(ParseDateTime("02/29/2024 23:59:59").has_value());
    EXPECT_TRUE(ParseDateTime("01/01/0001 00:00:00").has_value());
    EXPECT_TRUE(ParseDateTime("12/31/9999 23:59:59").has_value());
}

// Both directions refuse a date that does not exist, such as 29 February 2025. The reader also
// insists on the exact layout: two-digit fields, these separators, seconds present and nothing
// after them.
TEST(TextFormat, DateTimeOutsideTheCalendarIsRefused) {
    for (const char* bad :
         {"", "13/01/2026 00:00:00", "00/10/2026 00:00:00", "02/29/2025 00:00:00",
          "04/31/2026 00:00:00", "01/00/2026 00:00:00", "01/01/2026 24:00:00",
          "01/01/2026 00:60:00", "01/01/2026 00:00:60", "01/01/0000 00:00:00", "1/2/2026 3:04:05",
          "01/02/2026 03:04:05 ", "01-02-2026 03:04:05", "01/02/2026T03:04:05", "01/02/2026 03:04",
          "2026-01-02 03:04:05", "0a/02/2026 03:04:05"}) {
        EXPECT_EQ(ParseDateTime(bad), std::nullopt) << '"' << bad << '"';
    }
    EXPECT_EQ(DateTimeText({2025, 2, 29, 0, 0, 0}), std::nullopt);
    EXPECT_EQ(DateTimeText({10000, 1, 1, 0, 0, 0}), std::nullopt);
    EXPECT_EQ(DateTimeText({2026, 1, 1, 0, 0, -1}), std::nullopt);
}

// The spelling "havest" is part of the tested text, so the enum, the table and the expectations
// have to change together.
enum class Crop { free = 0, growing = 1, havest = 2 };
constexpr EnumName<Crop> kCropNames[] = {
    {Crop::free, "free"}, {Crop::growing, "growing"}, {Crop::havest, "havest"}};

// A value missing from the table gives an empty name, and an empty name reads back as no value.
// Unlike ParseBool, the lookup is case-sensitive.
TEST(TextFormat, EnumNameTablesWorkBothWays) {
    EXPECT_EQ(EnumToName(kCropNames, Crop::havest), "havest");
    EXPECT_EQ(EnumToName(kCropNames, static_cast<Crop>(7)), "");
    EXPECT_EQ(EnumFromName(kCropNames, "growing"), Crop::growing);
    EXPECT_EQ(EnumFromName(kCropNames, "Growing"), std::nullopt);
    EXPECT_EQ(EnumFromName(kCropNames, ""), std::nullopt);
}

}  // namespace
}  // namespace kestra
