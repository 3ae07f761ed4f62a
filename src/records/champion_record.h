// The champion file QUORR-DR.CHP: one 90-byte record with last month's
// champion, the month in play, and the all-time champion.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/coding.h"
#include "common/date.h"
#include "common/file_names.h"
#include "common/money.h"

namespace qd {

// Layout of the champion record (numbers little-endian, text filled with
// spaces on the right).
namespace champion_layout {
inline constexpr LayoutField kLastMonthName = FirstField(30);
inline constexpr LayoutField kLastMonthScore = After(kLastMonthName, 8);  // Money
// "MM-DD-YYYY": the month in play.
inline constexpr LayoutField kMonthDate = After(kLastMonthScore, 10);
// Serial day number of the first run.
inline constexpr LayoutField kCreationDayNumber = After(kMonthDate, 2);
inline constexpr LayoutField kAllTimeName = After(kCreationDayNumber, 30);
inline constexpr LayoutField kAllTimeScore = After(kAllTimeName, 8);  // Money
// The last day of the month on which a new day was recorded.
inline constexpr LayoutField kLastDaySeen = After(kAllTimeScore, 2);
}  // namespace champion_layout

inline constexpr std::size_t kChampionRecordLength = champion_layout::kLastDaySeen.end();
static_assert(kChampionRecordLength == 90);

struct ChampionRecord {
  std::string last_month_name = std::string(30, ' ');
  Money last_month_score = 0;
  std::string month_date = std::string(10, ' ');  // "MM-DD-YYYY"
  std::int16_t creation_day_number = 0;
  std::string all_time_name = std::string(30, ' ');
  Money all_time_score = 0;
  std::int16_t last_day_seen = 0;

  bool operator==(const ChampionRecord&) const = default;
};

std::string EncodeChampionRecord(const ChampionRecord& r);
// `bytes` holds at least kChampionRecordLength bytes.
ChampionRecord DecodeChampionRecord(std::string_view bytes);

// The month and year of the champion file's month date ("MM-DD-YYYY"); a
// field that is no number reads 0.
int ChampionMonth(const ChampionRecord& r);
int ChampionYear(const ChampionRecord& r);
// The month in play closes only when today is in a later month (by year
// and month). A date before it (a clock that went back, a node in another
// time zone at the turn of the month) is taken as the same month.
bool IsNewMonth(const ChampionRecord& r, const Date& today);
bool IsBeforeMonthInPlay(const ChampionRecord& r, const Date& today);

// The month in play as a count of months (12 * year + month), so that the
// month after it is one more; and the month (1 to 12) and year of a count.
long MonthInPlay(const ChampionRecord& r);
// MonthInPlay, or 0 when the month date names no month (1 to 12).
long KnownMonthInPlay(const ChampionRecord& r);
int MonthOfCount(long months);
int YearOfCount(long months);

// The record of a first run: "No Champ" and "Nobody" with 0, the first day
// of the current month, today's day number and day.
ChampionRecord FirstRunChampionRecord(const Date& today);

}  // namespace qd
