#include "records/player_record.h"

#include "common/coding.h"
#include "common/text.h"

namespace qd {

// Layout of a player record (93 bytes, numbers little-endian, text filled
// with spaces on the right and never terminated):
//
//   offset size field
//        0   30 name
//       30    8 score (Money: 64-bit integer scaled by 10000)
//       38    2 days played this month, make-up and play-ahead days included
//       40    2 wins            (only the data editor changes these three)
//       42    2 hands lost
//       44    2 hands folded
//       46    2 hands left on the current day
//       48    2 hands played on the current day
//       50    2 extra days used on the current calendar day
//       52   10 last played, "MM-DD-YYYY"
//       62   31 day map, "X" played / "O" not played, day 1 first
std::string EncodePlayerRecord(const PlayerRecord& r) {
  std::string out;
  out.reserve(kPlayerRecordLength);
  PutText(&out, r.name, kPlayerNameWidth);
  PutFixed64(&out, r.score);
  PutFixed16(&out, r.days_played);
  PutFixed16(&out, r.wins);
  PutFixed16(&out, r.hands_lost);
  PutFixed16(&out, r.hands_folded);
  PutFixed16(&out, r.hands_left);
  PutFixed16(&out, r.hands_played);
  PutFixed16(&out, r.extra_days_used);
  PutText(&out, r.last_played, 10);
  PutText(&out, r.day_map, kDayMapDays);
  return out;
}

PlayerRecord DecodePlayerRecord(std::string_view bytes) {
  const char* p = bytes.data();
  PlayerRecord r;
  r.name = GetText(p, kPlayerNameWidth);
  r.score = GetFixed64(p + 30);
  r.days_played = GetFixed16(p + 38);
  r.wins = GetFixed16(p + 40);
  r.hands_lost = GetFixed16(p + 42);
  r.hands_folded = GetFixed16(p + 44);
  r.hands_left = GetFixed16(p + 46);
  r.hands_played = GetFixed16(p + 48);
  r.extra_days_used = GetFixed16(p + 50);
  r.last_played = GetText(p + kPlayerLastPlayedOffset, 10);
  r.day_map = GetText(p + 62, kDayMapDays);
  return r;
}

std::string PlayerArchiveName(int month) { return std::string("QUORR-DR.") + std::to_string(month); }

std::string PlayerNameKey(std::string_view name) { return NameKey(name.substr(0, kPlayerNameWidth)); }

char DayMark(const PlayerRecord& r, int day) {
  if (day < 1 || day > kDayMapDays || static_cast<std::size_t>(day) > r.day_map.size()) return kDayOpen;
  return r.day_map[static_cast<std::size_t>(day - 1)];
}

void SetDayMark(PlayerRecord* r, int day, char mark) {
  if (day < 1 || day > kDayMapDays) return;
  r->day_map.resize(kDayMapDays, kDayOpen);
  r->day_map[static_cast<std::size_t>(day - 1)] = mark;
}

int CountOpenDays(const PlayerRecord& r, int first, int last) {
  int count = 0;
  for (int d = first < 1 ? 1 : first; d <= last && d <= kDayMapDays; ++d)
    if (DayMark(r, d) == kDayOpen) ++count;
  return count;
}

PlayerRecord NewPlayerRecord(std::string_view caller_name, std::int16_t hands_per_day, const Date& today) {
  PlayerRecord r;
  r.name = std::string(caller_name.substr(0, kPlayerNameWidth));
  r.name.resize(kPlayerNameWidth, ' ');
  r.score = kStartingMoney;
  r.days_played = 1;
  r.hands_left = hands_per_day;
  r.last_played = FormatDate(today);
  SetDayMark(&r, today.day, kDayPlayed);
  return r;
}

}  // namespace qd
