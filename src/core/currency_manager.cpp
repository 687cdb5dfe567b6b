// CurrencyManager: short amounts with suffixes, durations, offline seconds and payment steps.
#include "core/currency_manager.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "core/text_format.h"
#include "engine/debug_log.h"
#include "engine/local_clock.h"
#include "engine/services.h"

namespace kestra {
namespace {

// 1000^i as the nearest double, read from its decimal text so every platform agrees on it.
const std::array<double, 31>& Powers() {
    static const std::array<double, 31> powers = [] {
        std::array<double, 31> p{};
        for (int i = 0; i <= 30; ++i) {
            const std::string text = "1e" + std::to_string(3 * i);
            p[static_cast<size_t>(i)] = std::strtod(text.c_str(), nullptr);
        }
        return p;
    }();
    return powers;
}

std::string WithDecimalComma(std::string text) {
    for (char& c : text) {
        if (c == '.') c = ',';
    }
    return text;
}

// At least two digits, the sign in front of them: -5 -> "-05".
std::string TwoDigits(int value) {
    char buffer[16];
    const long long v = value;
    std::snprintf(buffer, sizeof buffer, "%s%02lld", v < 0 ? "-" : "", v < 0 ? -v : v);
    return buffer;
}

}  // namespace

const std::array<std::string, 30>& CurrencyManager::format() {
    static const std::array<std::string, 30> suffixes = [] {
        std::array<std::string, 30> s{"K", "M", "B", "T"};
        for (int i = 0; i < 26; ++i)
            s[static_cast<size_t>(4 + i)] = std::string{'a', char('a' + i)};
        return s;
    }();
    return suffixes;
}

std::string CurrencyManager::Convert(double input) {
    if (input < 1000.0) {
        // "%.0f" of an already whole value prints it exactly, whatever its size.
        double whole = std::trunc(input);
        if (whole == 0.0) whole = 0.0;  // -0.5 truncates to -0; show "0"
        char buffer[400];
        std::snprintf(buffer, sizeof buffer, "%.0f", whole);
        return buffer;
    }
    const auto& powers = Powers();
    for (int i = 1; i <= 30; ++i) {
        const double a = input / powers[static_cast<size_t>(i)];
        if (a < 1000.0) {
            const double scale = a < 100.0 ? 10.0 : 1.0;
            // Half to even under the default rounding mode, as the platform rounds to decimals.
            const double rounded = std::nearbyint(a * scale) / scale;
            return WithDecimalComma(DoubleText(rounded) + format()[static_cast<size_t>(i - 1)]);
        }
    }
    const std::string text = WithDecimalComma(DoubleText(input / powers[30]));
    engine::Debug::Log("offline: " + text);
    return text;
}

std::string CurrencyManager::ConvertTime(int second) {
    const int d = second / 86400;
    const int h = second % 86400 / 3600;
    const int m = second % 3600 / 60;
    const int s = second % 60;
    if (second >= 86400) return std::to_string(d) + "d " + (h >= 1 ? std::to_string(h) + "h" : "");
    if (second % 86400 >= 3600) {
        return std::to_string(h) + "h " + (m >= 1 ? std::to_string(m) + "m" : "");
    }
    if (second % 3600 >= 60) {
        return std::to_string(m) + "m " + (s >= 1 ? std::to_string(s) + "s" : "");
    }
    return std::to_string(s) + "s";
}

std::string CurrencyManager::ConvertTime2(int second) {
    const int d = second / 86400;
    const int h = second % 86400 / 3600;
    const int m = second % 3600 / 60;
    const int s = second % 60;
    if (second >= 86400) {
        return TwoDigits(d) + ":" + TwoDigits(h) + ":" + TwoDigits(m) + ":" + TwoDigits(s);
    }
    if (second % 86400 >= 3600) return TwoDigits(h) + ":" + TwoDigits(m) + ":" + TwoDigits(s);
    return TwoDigits(m) + ":" + TwoDigits(s);
}

int CurrencyManager::Offline(std::string_view dateTime) {
    if (dateTime.empty()) return 0;
    const auto saved = ParseDateTime(dateTime);
    if (!saved) {
        // Counting from a time we cannot read would be a guess; no time passed is the safe one.
        engine::Debug::Log("CurrencyManager: \"" + std::string(dateTime) +
                           "\" is not a saved date-time; offline time 0");
        return 0;
    }
    const double elapsed =
        engine::Services::Clock().NowLocalSeconds() - engine::ToLocalSeconds(*saved);
    const double rounded = std::nearbyint(elapsed);
    // Centuries of clock skew must not turn into an undefined conversion.
    if (rounded >= static_cast<double>(std::numeric_limits<int>::max())) {
        return std::numeric_limits<int>::max();
    }
    if (rounded <= static_cast<double>(std::numeric_limits<int>::min())) {
        return std::numeric_limits<int>::min();
    }
    return static_cast<int>(rounded);
}

float CurrencyManager::ReduceMoney(double _moneyReduce, double _totalMoney) {
    const double m = _moneyReduce <= _totalMoney ? _moneyReduce : _totalMoney;
    if (m == _totalMoney && m <= 0.0) return 0.0f;
    if (m <= 10.0) return 1.0f;
    if (m <= 100.0) return 5.0f;
    if (m <= 1000.0) return 50.0f;
    if (m <= 10000.0) return 500.0f;
    return 5000.0f;
}

}  // namespace kestra
