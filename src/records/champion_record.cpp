/*
 * Converts the champion record to and from its fixed 90-byte layout. It also reads the month in
 * play from the month date and turns it into a count of months that the new-month checks compare
 * with today's.
 */
#include "records/champion_record.h"

#include "common/coding.h"
#include "common/text.h"

namespace qd {

namespace {
std::string Field(std::string_view text, std::size_t width) {
  std::string out;
  // PutText fills the text out to `width` with spaces, matching the layout's text fields.
  PutText(&out, text, width);
  return out;
}
}  // namespace

using namespace champion_layout;

// The fields in the layout's order.
std::string EncodeChampionRecord(const ChampionRecord& r) {
  std::string out;
  out.reserve(kChampionRecordLength);
  PutText(&out, r.last_month_name, kLastMonthName.size);
  PutFixed64(&out, r.last_month_score);
  PutText(&out, r.month_date, kMonthDate.size);
  PutFixed16(&out, r.creation_day_number);
  PutText(&out, r.all_time_name, kAllTimeName.size);
  PutFixed64(&out, r.all_time_score);
  PutFixed16(&out, r.last_day_seen);
  return out;
}

ChampionRecord DecodeChampionRecord(std::string_view bytes) {
  const char* p = bytes.data();
  ChampionRecord r;
  r.last_month_name = GetText(p + kLastMonthName.offset, kLastMonthName.size);
  r.last_month_score = GetFixed64(p + kLastMonthScore.offset);
  r.month_date = GetText(p + kMonthDate.offset, kMonthDate.size);
  r.creation_day_number = GetFixed16(p + kCreationDayNumber.offset);
  r.all_time_name = GetText(p + kAllTimeName.offset, kAllTimeName.size);
  r.all_time_score = GetFixed64(p + kAllTimeScore.offset);
  r.last_day_seen = GetFixed16(p + kLastDaySeen.offset);
  return r;
}

int ChampionMonth(const ChampionRecord& r) { return static_cast<int>(ReadNumber(r.month_date.substr(0, 2))); }

int ChampionYear(const ChampionRecord& r) {
  // A month date shorter than ten characters gives year 0 instead of reading past its end. The
  // year is characters 6 to 9 of "MM-DD-YYYY".
  return r.month_date.size() < 10 ? 0 : static_cast<int>(ReadNumber(r.month_date.substr(6, 4)));
}

namespace {
// Months counted from year 0, so that later months compare greater.
long MonthCount(int year, int month) { return 12L * year + month; }
}  // namespace

long MonthInPlay(const ChampionRecord& r) { return MonthCount(ChampionYear(r), ChampionMonth(r)); }
long KnownMonthInPlay(const ChampionRecord& r) {
  const int month = ChampionMonth(r);
  return month >= 1 && month <= 12 ? MonthInPlay(r) : 0;
}
// Taking 1 off keeps December in its own year. December 2025 is 24312, giving month 12 and year
// 2025, while March 2026 is 24315, giving month 3 and year 2026.
int MonthOfCount(long months) { return static_cast<int>((months - 1) % 12) + 1; }
int YearOfCount(long months) { return static_cast<int>((months - 1) / 12); }

bool IsNewMonth(const ChampionRecord& r, const Date& today) {
  return MonthCount(today.year, today.month) > MonthInPlay(r);
}

bool IsBeforeMonthInPlay(const ChampionRecord& r, const Date& today) {
  return MonthCount(today.year, today.month) < MonthInPlay(r);
}

ChampionRecord FirstRunChampionRecord(const Date& today) {
  ChampionRecord r;
  r.last_month_name = Field("No Champ", 30);
  r.last_month_score = 0;
  // The month date always names day 1 of the current month.
  r.month_date = FormatDate(Date{today.year, today.month, 1});
  r.creation_day_number = DayNumberOf(today);
  r.all_time_name = Field("Nobody", 30);
  r.all_time_score = 0;
  // Today's day, so a day check later today sees no new day.
  r.last_day_seen = static_cast<std::int16_t>(today.day);
  return r;
}

}  // namespace qd
