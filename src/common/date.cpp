/*
 * Gregorian calendar arithmetic: leap years, month lengths and weekdays, plus fixed-width text for
 * dates and times of day, each built with snprintf in a local buffer.
 */
#include "common/date.h"

#include <cstdio>

namespace qd {

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonthOf(int month, int year) {
  switch (month) {
    case 4: case 6: case 9: case 11: return 30;
    case 2: return IsLeapYear(year) ? 29 : 28;
    // Any other month number, including ones out of range such as 0 or 13, gives 31.
    default: return 31;
  }
}

int WeekdayOf(const Date& d) {
  // Sakamoto's method.
  static const int kOffsets[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
  // January and February count as months of the year before.
  int y = d.year - (d.month < 3 ? 1 : 0);
  return (y + y / 4 - y / 100 + y / 400 + kOffsets[(d.month - 1) % 12] + d.day) % 7;
}

std::string FormatDate(const Date& d) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d-%02d-%04d", d.month, d.day, d.year);
  return buf;
}

namespace {
std::string FormatTime(double seconds, bool with_seconds) {
  // The cast drops fractions; a negative time becomes midnight and anything past a day wraps, so
  // 90061.7 gives "01:01:01".
  long s = static_cast<long>(seconds);
  if (s < 0) s = 0;
  s %= 86400;
  char buf[32];
  if (with_seconds)
    std::snprintf(buf, sizeof buf, "%02ld:%02ld:%02ld", s / 3600, s / 60 % 60, s % 60);
  else
    std::snprintf(buf, sizeof buf, "%02ld:%02ld", s / 3600, s / 60 % 60);
  return buf;
}
}  // namespace

std::string FormatTimeHm(double seconds) { return FormatTime(seconds, false); }
std::string FormatTimeHms(double seconds) { return FormatTime(seconds, true); }

}  // namespace qd
