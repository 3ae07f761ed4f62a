// The month's standings as the score card, the bulletins and the history
// viewer show them: the texts of their columns.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/money.h"
#include "records/champion_record.h"
#include "records/player_record.h"

namespace qd {

// A score in whole units with comma groups ("1,234,567").
std::string ScoreText(Money score);

// A score right-aligned in a column of `width` characters. A score whose
// grouped text is wider than the column is shown in thousands, millions,
// billions or trillions ("10,000,000K"), cut down rather than rounded up, so
// the columns after it stay in place and no score looks larger than it is.
std::string ScoreColumn(Money score, int width);

// The first 21 characters of the name field, made harmless for a screen.
std::string NameColumn(const PlayerRecord& record);

// The ordinal of the day of the last play, after 4 spaces when it has 3
// characters and 3 otherwise ("    2nd", "   22nd").
std::string LastPlayedColumn(const PlayerRecord& record);

// One champion line: "<title>is <name> with <score>". `start` is where it
// begins (a column, or the count of leading spaces in a bulletin):
// 40 - (length of score + length of name + fixed) / 2, halves to even.
struct ChampionLine {
  std::string title;  // "All Time Champion " or "Last Months Champion "
  std::string name;   // trimmed, harmless
  std::string score;  // grouped whole units
  int start = 0;
};
ChampionLine AllTimeChampionLine(const ChampionRecord& champion);
ChampionLine LastMonthChampionLine(const ChampionRecord& champion);

}  // namespace qd
