// The device's local wall clock, which saved dates are written from and offline time is measured
// by.
#pragma once

namespace kestra::engine {

// Local civil date and time to whole seconds (no time zone attached, as a phone shows it).
struct LocalDateTime {
    int year = 1970;
    int month = 1;  // 1..12
    int day = 1;    // 1..31
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// Seconds since 1970-01-01 00:00:00 *of the local calendar* for a civil date and time, and back.
// Differences of these numbers are the wall-clock seconds a player sees between two local times.
double ToLocalSeconds(const LocalDateTime& t);
LocalDateTime FromLocalSeconds(double localSeconds);

class LocalClock {
  public:
    virtual ~LocalClock() = default;
    // Local civil time now, in the seconds of ToLocalSeconds (may carry a fraction).
    virtual double NowLocalSeconds() const = 0;
};

// The real clock of the machine, shifted by an offset that the runner's `clock +N` moves.
class SystemClock final : public LocalClock {
  public:
    double NowLocalSeconds() const override;
    void Move(double seconds) { offset_ += seconds; }

  private:
    double offset_ = 0.0;
};

// A clock that stands still until a test moves it.
class ManualClock final : public LocalClock {
  public:
    explicit ManualClock(double localSeconds = 1767225600.0 /* 2026-01-01 00:00:00 */)
        : now_(localSeconds) {}
    double NowLocalSeconds() const override { return now_; }
    void Set(double localSeconds) { now_ = localSeconds; }
    void Move(double seconds) { now_ += seconds; }

  private:
    double now_;
};

}  // namespace kestra::engine
