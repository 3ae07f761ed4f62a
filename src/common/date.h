// Calendar dates and the day arithmetic the game's screens and files use.
#pragma once

#include <string>

namespace qd {

struct Date {
  int year = 1991;
  int month = 1;
  int day = 1;
  bool operator==(const Date&) const = default;
};

// Gregorian leap years.
bool IsLeapYear(int year);
int DaysInMonthOf(int month, int year);

// 0 = Sunday ... 6 = Saturday.
int WeekdayOf(const Date& d);

// "MM-DD-YYYY".
std::string FormatDate(const Date& d);
// "HH:MM" and "HH:MM:SS" from seconds since midnight.
std::string FormatTimeHm(double seconds_since_midnight);
std::string FormatTimeHms(double seconds_since_midnight);

}  // namespace qd
