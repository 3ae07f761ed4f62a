/*
 * Converts player records to and from their fixed 93-byte form by the layout's offsets, builds the
 * name lookup key and keeps the day map; days outside 1-31 read as open and are never set.
 */
#include "records/player_record.h"

#include "common/coding.h"
#include "common/text.h"

namespace qd {

using namespace player_layout;

// The fields in the layout's order.
std::string EncodePlayerRecord(const PlayerRecord& r) {
  std::string out;
  out.reserve(kPlayerRecordLength);
  PutText(&out, r.name, kName.size);
  // Fields are appended in sequence, so this order must match the offsets Decode reads by;
  // changing one means changing the other.
  PutFixed64(&out, r.score);
  PutFixed16(&out, r.days_played);
  PutFixed16(&out, r.wins);
  PutFixed16(&out, r.hands_lost);
  PutFixed16(&out, r.hands_folded);
  PutFixed16(&out, r.hands_left);
  PutFixed16(&out, r.hands_played);
  PutFixed16(&out, r.extra_days_used);
  PutText(&out, r.last_played, kLastPlayed.size);
  PutText(&out, r.day_map, kDayMap.size);
  return out;
}

PlayerRecord DecodePlayerRecord(std::string_view bytes) {
  const char* p = bytes.data();
  PlayerRecord r;
  r.name = GetText(p + kName.offset, kName.size);
  r.score = GetFixed64(p + kScore.offset);
  r.days_played = GetFixed16(p + kDaysPlayed.offset);
  r.wins = GetFixed16(p + kWins.offset);
  r.hands_lost = GetFixed16(p + kHandsLost.offset);
  r.hands_folded = GetFixed16(p + kHandsFolded.offset);
  r.hands_left = GetFixed16(p + kHandsLeft.offset);
  r.hands_played = GetFixed16(p + kHandsPlayed.offset);
  r.extra_days_used = GetFixed16(p + kExtraDaysUsed.offset);
  r.last_played = GetText(p + kLastPlayed.offset, kLastPlayed.size);
  r.day_map = GetText(p + kDayMap.offset, kDayMap.size);
  return r;
}

std::string PlayerNameKey(std::string_view name) { return NameKey(name.substr(0, kPlayerNameWidth)); }

char DayMark(const PlayerRecord& r, int day) {
  // A day map shorter than `day` reads as open instead of being read past its end.
  if (day < 1 || day > kDayMapDays || static_cast<std::size_t>(day) > r.day_map.size()) return kDayOpen;
  return r.day_map[static_cast<std::size_t>(day - 1)];
}

void SetDayMark(PlayerRecord* r, int day, char mark) {
  if (day < 1 || day > kDayMapDays) return;
  // Resizing pads a short map with "O" (and cuts a longer one) to 31 days before the mark is set.
  r->day_map.resize(kDayMapDays, kDayOpen);
  r->day_map[static_cast<std::size_t>(day - 1)] = mark;
}

int CountOpenDays(const PlayerRecord& r, int first, int last) {
  int count = 0;
  // The start is clipped to 1 and the end to 31: first 0, last 40 counts days 1 to 31.
  for (int d = first < 1 ? 1 : first; d <= last && d <= kDayMapDays; ++d)
    if (DayMark(r, d) == kDayOpen) ++count;
  return count;
}

PlayerRecord NewPlayerRecord(std::string_view caller_name, std::int16_t hands_per_day, const Date& today) {
  PlayerRecord r;
  r.name = std::string(caller_name.substr(0, kPlayerNameWidth));
  // The name is cut to 30 characters and padded with spaces, its stored form, so it encodes
  // unchanged.
  r.name.resize(kPlayerNameWidth, ' ');
  r.score = kStartingMoney;
  r.days_played = 1;
  r.hands_left = hands_per_day;
  r.last_played = FormatDate(today);
  SetDayMark(&r, today.day, kDayPlayed);
  return r;
}

}  // namespace qd
