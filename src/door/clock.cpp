/*
 * RealClock reads the local time of day through gettimeofday and localtime_r, and durations
 * through CLOCK_MONOTONIC. FakeClock's Advance moves both of its readings together and turns the
 * date over at each midnight passed.
 */
#include "door/clock.h"

#include <sys/time.h>
#include <time.h>

#include <cmath>

namespace qd {

double RealClock::SecondsSinceMidnight() {
  timeval tv;
  gettimeofday(&tv, nullptr);
  time_t t = tv.tv_sec;
  tm local;
  localtime_r(&t, &local);
  return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + tv.tv_usec / 1e6;
}

Date RealClock::Today() {
  time_t t = time(nullptr);
  tm local;
  localtime_r(&t, &local);
  return Date{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

double RealClock::Monotonic() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) + ts.tv_nsec / 1e9;
}

void RealClock::Sleep(double seconds) {
  if (seconds <= 0) return;
  timespec ts;
  ts.tv_sec = static_cast<time_t>(seconds);
  // Splits the fraction into nanoseconds: 1.25 gives 1 s and 250000000 ns.
  ts.tv_nsec = static_cast<long>((seconds - std::floor(seconds)) * 1e9);
  nanosleep(&ts, nullptr);
}

void FakeClock::Advance(double seconds) {
  monotonic_ += seconds;
  seconds_ += seconds;
  // A loop, so an advance of several days moves the date once for each day.
  while (seconds_ >= 86400) {
    seconds_ -= 86400;
    if (++date_.day > DaysInMonthOf(date_.month, date_.year)) {
      date_.day = 1;
      if (++date_.month > 12) {
        date_.month = 1;
        ++date_.year;
      }
    }
  }
}

}  // namespace qd
