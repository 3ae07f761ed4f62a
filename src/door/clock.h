// The time of day and the date, behind one interface so tests can set them.
#pragma once

#include "common/date.h"

namespace qd {

class Clock {
 public:
  virtual ~Clock() = default;
  // Seconds since local midnight, with the fraction.
  virtual double SecondsSinceMidnight() = 0;
  virtual Date Today() = 0;
  // Sleeps at most `seconds` (a fake clock moves itself on instead).
  virtual void Sleep(double seconds) = 0;
};

class RealClock : public Clock {
 public:
  double SecondsSinceMidnight() override;
  Date Today() override;
  void Sleep(double seconds) override;
};

// A clock that stands still until told to move; Sleep moves it on.
class FakeClock : public Clock {
 public:
  double SecondsSinceMidnight() override { return seconds_; }
  Date Today() override { return date_; }
  void Sleep(double seconds) override { Advance(seconds); }
  void Set(const Date& d, double seconds) { date_ = d; seconds_ = seconds; }
  // Moves on; passing midnight moves the date to the next day.
  void Advance(double seconds);

 private:
  Date date_{2026, 1, 1};
  double seconds_ = 12 * 3600;
};

}  // namespace qd
