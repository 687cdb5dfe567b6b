// The fixed text forms of numbers, bools and dates that every saved value and key is written in.
#include "core/text_format.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace kestra {
namespace {

// printf's %G already follows the general rules we want: exponent form when the exponent is
// below -4 or reaches the digit count, at least two exponent digits, trailing zeros dropped.
std::string GeneralText(double value, int digits) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    if (value == 0.0) return "0";  // no "-0"
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.*G", digits, value);
    return buffer;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (Lower(a[i]) != Lower(b[i])) return false;
    }
    return true;
}

bool IsLeapYear(int y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int DaysInMonth(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

bool InRange(const engine::LocalDateTime& t) {
    return t.year >= 1 && t.year <= 9999 && t.month >= 1 && t.month <= 12 && t.day >= 1 &&
           t.day <= DaysInMonth(t.year, t.month) && t.hour >= 0 && t.hour <= 23 && t.minute >= 0 &&
           t.minute <= 59 && t.second >= 0 && t.second <= 59;
}

}  // namespace

std::string DoubleText(double value) {
    return GeneralText(value, 15);
}

std::optional<double> ParseDouble(std::string_view text) {
    // Check the shape ourselves: strtod also takes blanks, "inf", "nan" and hex.
    size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    size_t digits = 0;
    while (i < text.size() && IsDigit(text[i]))
        ++i, ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && IsDigit(text[i]))
            ++i, ++digits;
    }
    if (digits == 0) return std::nullopt;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
        size_t exponentDigits = 0;
        while (i < text.size() && IsDigit(text[i]))
            ++i, ++exponentDigits;
        if (exponentDigits == 0) return std::nullopt;
    }
    if (i != text.size()) return std::nullopt;

    const std::string copy(text);
    errno = 0;
    const double value = std::strtod(copy.c_str(), nullptr);
    // Fifteen digits of the largest doubles round past the top of the range
    // ("1.79769313486232E+308"); such a text still means "as much as a double holds", so it reads
    // as that, not as nothing.
    if (errno == ERANGE && std::isinf(value)) {
        return value > 0 ? std::numeric_limits<double>::max()
                         : std::numeric_limits<double>::lowest();
    }
    return value;
}

std::string FloatKeyText(float value) {
    return GeneralText(static_cast<double>(value), 7);
}

std::string IntKeyText(int value) {
    return std::to_string(value);
}

std::string_view BoolText(bool value) {
    return value ? "True" : "False";
}

std::optional<bool> ParseBool(std::string_view text) {
    if (EqualsNoCase(text, "true")) return true;
    if (EqualsNoCase(text, "false")) return false;
    return std::nullopt;
}

std::optional<std::string> DateTimeText(const engine::LocalDateTime& t) {
    if (!InRange(t)) return std::nullopt;
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%02d/%02d/%04d %02d:%02d:%02d", t.month, t.day, t.year,
                  t.hour, t.minute, t.second);
    return std::string(buffer);
}

std::optional<engine::LocalDateTime> ParseDateTime(std::string_view text) {
    static constexpr std::string_view kPattern = "00/00/0000 00:00:00";
    if (text.size() != kPattern.size()) return std::nullopt;
    for (size_t i = 0; i < text.size(); ++i) {
        if (kPattern[i] == '0' ? !IsDigit(text[i]) : text[i] != kPattern[i]) return std::nullopt;
    }
    auto number = [&](size_t at, size_t width) {
        int n = 0;
        for (size_t i = at; i < at + width; ++i)
            n = n * 10 + (text[i] - '0');
        return n;
    };
    engine::LocalDateTime t;
    t.month = number(0, 2);
    t.day = number(3, 2);
    t.year = number(6, 4);
    t.hour = number(11, 2);
    t.minute = number(14, 2);
    t.second = number(17, 2);
    if (!InRange(t)) return std::nullopt;
    return t;
}

std::string PositionKey(std::string_view name, float x, float z) {
    std::string key(name);
    key += FloatKeyText(x);
    key += FloatKeyText(z);
    return key;
}

}  // namespace kestra
