// Civil-calendar arithmetic for local date-times and the machine's real local clock.
#include "engine/local_clock.h"

#include <cmath>
#include <cstdint>
#include <ctime>

namespace kestra::engine {
namespace {

// Days since 1970-01-01 of a proleptic Gregorian date (Howard Hinnant's days_from_civil).
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    y -= m <= 2 ? 1 : 0;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);                 // [0, 399]
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;  // [0, 365]
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;            // [0, 146096]
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

struct Civil {
    std::int64_t year;
    unsigned month;
    unsigned day;
};

// The inverse of DaysFromCivil.
Civil CivilFromDays(std::int64_t z) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    return {y + (m <= 2 ? 1 : 0), m, d};
}

// Far beyond any date a save can hold, yet small enough that the int conversions stay defined.
constexpr double kMaxSeconds = 1e14;

}  // namespace

double ToLocalSeconds(const LocalDateTime& t) {
    const std::int64_t days =
        DaysFromCivil(t.year, static_cast<unsigned>(t.month), static_cast<unsigned>(t.day));
    return static_cast<double>(days) * 86400.0 + t.hour * 3600.0 + t.minute * 60.0 + t.second;
}

LocalDateTime FromLocalSeconds(double localSeconds) {
    if (!std::isfinite(localSeconds)) localSeconds = 0.0;
    if (localSeconds > kMaxSeconds) localSeconds = kMaxSeconds;
    if (localSeconds < -kMaxSeconds) localSeconds = -kMaxSeconds;
    // A clock shows the second that has begun, so fractions are dropped towards the past.
    const auto whole = static_cast<std::int64_t>(std::floor(localSeconds));
    std::int64_t days = whole / 86400;
    std::int64_t rest = whole % 86400;
    if (rest < 0) {
        rest += 86400;
        days -= 1;
    }
    const Civil c = CivilFromDays(days);
    LocalDateTime t;
    t.year = static_cast<int>(c.year);
    t.month = static_cast<int>(c.month);
    t.day = static_cast<int>(c.day);
    t.hour = static_cast<int>(rest / 3600);
    t.minute = static_cast<int>(rest % 3600 / 60);
    t.second = static_cast<int>(rest % 60);
    return t;
}

double SystemClock::NowLocalSeconds() const {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    std::tm local{};
    const time_t seconds = now.tv_sec;
    localtime_r(&seconds, &local);
    LocalDateTime t;
    t.year = local.tm_year + 1900;
    t.month = local.tm_mon + 1;
    t.day = local.tm_mday;
    t.hour = local.tm_hour;
    t.minute = local.tm_min;
    // A leap second (tm_sec 60) is shown as the last second of its minute.
    t.second = local.tm_sec > 59 ? 59 : local.tm_sec;
    return ToLocalSeconds(t) + static_cast<double>(now.tv_nsec) / 1e9 + offset_;
}

}  // namespace kestra::engine
