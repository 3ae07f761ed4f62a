// The time of day and the date, behind one interface so tests can set them,
// and a monotonic reading for durations: the time of day may step (a
// correction, the change to or from summer time, a machine that booted
// with a wrong clock), the monotonic reading never does.
#pragma once

#include "common/date.h"

namespace qd {

// What a look for the next deadline gives when none is ahead.
inline constexpr double kNoDeadline = 86400;
// How long after a moment a wait for it ends: a millisecond, so that the
// change it waits for has happened when it looks.
inline constexpr double kJustAfter = 0.001;

class Clock {
 public:
  virtual ~Clock() = default;
  // Seconds since local midnight, with the fraction.
  virtual double SecondsSinceMidnight() = 0;
  virtual Date Today() = 0;
  // Seconds from an arbitrary origin that only move forward, at the pace
  // of real time, whatever happens to the time of day.
  virtual double Monotonic() = 0;
  // Sleeps at most `seconds` (a fake clock moves itself on instead).
  virtual void Sleep(double seconds) = 0;
};

class RealClock : public Clock {
 public:
  double SecondsSinceMidnight() override;
  Date Today() override;
  double Monotonic() override;
  void Sleep(double seconds) override;
};

// A clock that stands still until told to move; Sleep moves it on.
class FakeClock : public Clock {
 public:
  double SecondsSinceMidnight() override { return seconds_; }
  Date Today() override { return date_; }
  double Monotonic() override { return monotonic_; }
  void Sleep(double seconds) override { Advance(seconds); }
  // Sets the date and the time of day only: a step of the wall clock, which
  // the monotonic reading does not see.
  void Set(const Date& d, double seconds) { date_ = d; seconds_ = seconds; }
  // Time passes: the time of day (passing midnight moves the date to the
  // next day) and the monotonic reading move on together.
  void Advance(double seconds);

 private:
  Date date_{2026, 1, 1};
  double seconds_ = 12 * 3600;
  double monotonic_ = 1000;
};

}  // namespace qd
