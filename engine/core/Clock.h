// The injectable time source: real milliseconds, Unix time and the local date, plus frame time.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace eng {

struct LocalDateTime {
    int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0;
    int dayOfWeek = 4; // 0 Sunday .. 6 Saturday
    bool operator==(const LocalDateTime&) const = default;
};

// Parses "YYYY-MM-DDTHH:MM:SS" (seconds optional); false on anything else or an impossible date.
bool ParseLocalDateTime(const std::string& text, LocalDateTime& out);
// Days since 1970-01-01 of a civil date (proleptic Gregorian).
std::int64_t DaysFromCivil(int year, int month, int day);
LocalDateTime CivilFromUnix(std::int64_t unixSeconds);
// Days in a month of the Gregorian calendar (February has 29 in 2000, 28 in 2100); 0 for a month
// outside 1 to 12.
int DaysInMonth(int year, int month);
// The weekday of a civil date, 0 Sunday .. 6 Saturday.
int DayOfWeek(int year, int month, int day);

// Wall-clock facts. The system variant reads the machine; the manual variant is driven by the
// headless runner and tests, so time-dependent behaviour is exactly reproducible.
class ClockSource {
  public:
    virtual ~ClockSource() = default;
    // Monotonic real time since the source was made.
    virtual std::int64_t RealMilliseconds() const = 0;
    virtual std::int64_t UnixMilliseconds() const = 0;
    virtual LocalDateTime LocalNow() const = 0;
    std::int64_t UnixSeconds() const { return UnixMilliseconds() / 1000; }
};

class SystemClock final : public ClockSource {
  public:
    SystemClock();
    std::int64_t RealMilliseconds() const override;
    std::int64_t UnixMilliseconds() const override;
    LocalDateTime LocalNow() const override;

  private:
    std::int64_t startSteadyMs;
};

// Starts at a given local time; local time is treated as UTC so no time zone leaks into runs.
class ManualClock final : public ClockSource {
  public:
    explicit ManualClock(const LocalDateTime& start);
    void AdvanceMilliseconds(std::int64_t ms) { elapsedMs += ms; }
    std::int64_t RealMilliseconds() const override { return elapsedMs; }
    std::int64_t UnixMilliseconds() const override { return startUnixMs + elapsedMs; }
    LocalDateTime LocalNow() const override { return CivilFromUnix(UnixSeconds()); }

  private:
    std::int64_t startUnixMs;
    std::int64_t elapsedMs = 0;
};

// Frame-level time kept by the engine.
struct FrameTime {
    static constexpr double FIXED_STEP = 0.02;
    double deltaTime = 0; // seconds of the current frame
    double time = 0;      // game seconds since start
    double fixedTime = 0; // game seconds covered by fixed steps
    std::int64_t frameCount = 0;
};

} // namespace eng
