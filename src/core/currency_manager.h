// CurrencyManager: short amounts with suffixes, durations, offline seconds and payment steps.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace kestra {

class CurrencyManager {
  public:
    CurrencyManager() = delete;

    // Suffixes of 1000^1 .. 1000^30: "K", "M", "B", "T", then "aa" .. "az".
    static const std::array<std::string, 30>& format();

    // A short amount with a decimal comma: 999.9 -> "999", 1234 -> "1,2K", 999600 -> "1000K".
    static std::string Convert(double input);
    // The two largest units in words: 61 -> "1m 1s", 3600 -> "1h ", 90061 -> "1d 1h".
    static std::string ConvertTime(int second);
    // A clock text: 59 -> "00:59", 3600 -> "01:00:00", 90061 -> "01:01:01:01".
    static std::string ConvertTime2(int second);
    // Whole seconds from a saved local date-time text until now ("" -> 0); negative when the
    // saved time lies ahead of the clock.
    static int Offline(std::string_view dateTime);
    // The next instalment when paying _moneyReduce out of a purse of _totalMoney.
    static float ReduceMoney(double _moneyReduce, double _totalMoney);
};

}  // namespace kestra
