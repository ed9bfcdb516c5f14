#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>

namespace engine {

// Monotonic seconds. The app runs on the real clock; tests advance a manual one.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual double Now() const = 0;
};

class RealClock : public Clock {
 public:
  double Now() const override;
};

class ManualClock : public Clock {
 public:
  double Now() const override { return now_; }
  void Advance(double seconds) { now_ += seconds; }
  void Set(double seconds) { now_ = seconds; }

 private:
  double now_ = 0;
};

// Wall-clock time: UTC and the local zone's offset. Injected so that date rules are testable.
class WallClock {
 public:
  using TimePoint = std::chrono::system_clock::time_point;
  virtual ~WallClock() = default;
  virtual TimePoint UtcNow() const = 0;
  // Local time minus UTC at `utc`.
  virtual std::chrono::seconds UtcOffset(TimePoint utc) const = 0;
  // The local time as a time point on the same axis (UTC + offset).
  TimePoint LocalNow() const {
    TimePoint utc = UtcNow();
    return utc + UtcOffset(utc);
  }
};

// The local time as ticks: 100-nanosecond intervals since 0001-01-01 00:00 (a stamp some web services take).
int64_t LocalTicks(const WallClock& clock);

class SystemWallClock : public WallClock {
 public:
  TimePoint UtcNow() const override { return std::chrono::system_clock::now(); }
  std::chrono::seconds UtcOffset(TimePoint utc) const override;
};

// Another wall clock moved on by a shift that only grows: a replayed trip to the background jumps it by
// the time away. Readable from any thread; moved on by one.
class ShiftedWallClock : public WallClock {
 public:
  explicit ShiftedWallClock(const WallClock& base) : base_(base) {}
  TimePoint UtcNow() const override { return base_.UtcNow() + std::chrono::system_clock::duration(shift_.load()); }
  std::chrono::seconds UtcOffset(TimePoint utc) const override { return base_.UtcOffset(utc); }
  // The most the shift grows to in all (about 146 years), so the shifted time stays within the clock's range.
  static constexpr std::chrono::system_clock::duration kLongestShift = std::chrono::system_clock::duration::max() / 2;
  // Negative durations are ignored; past kLongestShift in all the shift stops growing.
  void Advance(std::chrono::system_clock::duration d) {
    if (d.count() <= 0) return;
    const std::chrono::system_clock::rep shift = shift_.load();
    shift_ = shift + std::min(d.count(), kLongestShift.count() - shift);
  }

 private:
  const WallClock& base_;
  std::atomic<std::chrono::system_clock::rep> shift_{0};
};

class ManualWallClock : public WallClock {
 public:
  TimePoint UtcNow() const override { return now_; }
  std::chrono::seconds UtcOffset(TimePoint) const override { return offset_; }
  void Set(TimePoint utc) { now_ = utc; }
  void Advance(std::chrono::system_clock::duration d) { now_ += d; }
  void SetOffset(std::chrono::seconds offset) { offset_ = offset; }

 private:
  TimePoint now_{};
  std::chrono::seconds offset_{0};
};

}  // namespace engine
