// The player record: one 93-byte record per player of the month in
// QUORR-DR.DAT (and in the month archives QUORR-DR.1 to QUORR-DR.12), and the
// day map rules that the day start, the calendar and the extra days share.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/coding.h"
#include "common/date.h"
#include "common/file_names.h"
#include "common/money.h"
#include "common/text.h"

namespace qd {

inline constexpr int kDayMapDays = 31;

// Layout of a player record (numbers little-endian, text filled with spaces
// on the right and never terminated).
namespace player_layout {
inline constexpr LayoutField kName = FirstField(kPlayerNameWidth);
inline constexpr LayoutField kScore = After(kName, 8);  // Money: 64-bit integer scaled by 10000
// Days played this month, make-up and play-ahead days included.
inline constexpr LayoutField kDaysPlayed = After(kScore, 2);
inline constexpr LayoutField kWins = After(kDaysPlayed, 2);  // only the data editor changes
inline constexpr LayoutField kHandsLost = After(kWins, 2);     // these three
inline constexpr LayoutField kHandsFolded = After(kHandsLost, 2);
inline constexpr LayoutField kHandsLeft = After(kHandsFolded, 2);     // on the current day
inline constexpr LayoutField kHandsPlayed = After(kHandsLeft, 2);     // on the current day
inline constexpr LayoutField kExtraDaysUsed = After(kHandsPlayed, 2);  // on the current calendar day
inline constexpr LayoutField kLastPlayed = After(kExtraDaysUsed, 10);  // "MM-DD-YYYY"
// "X" played / "O" not played, day 1 first.
inline constexpr LayoutField kDayMap = After(kLastPlayed, kDayMapDays);
}  // namespace player_layout

inline constexpr std::size_t kPlayerRecordLength = player_layout::kDayMap.end();
static_assert(kPlayerRecordLength == 93);
inline constexpr std::size_t kPlayerScoreOffset = player_layout::kScore.offset;
inline constexpr std::size_t kPlayerLastPlayedOffset = player_layout::kLastPlayed.offset;
// A new player's money, and the money a bankrupt player is given again.
inline constexpr Money kStartingMoney = MoneyFromUnits(500);

inline constexpr char kDayPlayed = 'X';
inline constexpr char kDayOpen = 'O';
inline constexpr char kDayUnplayable = 'U';  // only drawn, never stored

// Text fields keep their stored form (filled with spaces on the right):
// the editor and the league copy the name field as it stands.
struct PlayerRecord {
  std::string name = std::string(kPlayerNameWidth, ' ');
  Money score = 0;
  std::int16_t days_played = 0;
  std::int16_t wins = 0;
  std::int16_t hands_lost = 0;
  std::int16_t hands_folded = 0;
  std::int16_t hands_left = 0;
  std::int16_t hands_played = 0;
  std::int16_t extra_days_used = 0;
  std::string last_played = std::string(10, ' ');  // "MM-DD-YYYY"
  std::string day_map = std::string(kDayMapDays, kDayOpen);

  bool operator==(const PlayerRecord&) const = default;
};

std::string EncodePlayerRecord(const PlayerRecord& r);
// `bytes` holds at least kPlayerRecordLength bytes.
PlayerRecord DecodePlayerRecord(std::string_view bytes);

// The key a caller's name is looked up by: the part that fits the name
// field, trimmed and upper-cased, so that a name longer than the field still
// finds the record that keeps its first 30 characters.
std::string PlayerNameKey(std::string_view name);
// Whether a record's bytes (or its name field) belong to the player named
// `name`: PlayerNameKey of both equal, compared in place.
inline bool IsPlayerNamed(std::string_view record, std::string_view name) {
  return SameName(record.substr(0, kPlayerNameWidth), name.substr(0, kPlayerNameWidth));
}

// The mark of day `day` (1-31) of the day map; "O" outside it.
char DayMark(const PlayerRecord& r, int day);
void SetDayMark(PlayerRecord* r, int day, char mark);
// Days first..last (inclusive, clipped to 1-31) marked "O".
int CountOpenDays(const PlayerRecord& r, int first, int last);

// A new player's record: 500, one day played, a full day's hands, today
// marked played.
PlayerRecord NewPlayerRecord(std::string_view caller_name, std::int16_t hands_per_day, const Date& today);

}  // namespace qd
