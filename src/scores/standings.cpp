/*
 * Turns scores, names and play dates into the fixed-width column texts of the standings. It also
 * builds the two champion lines, each with the column where it starts so that it sits centred on
 * an 80-column screen. Champion lines use the full grouped score, while ScoreColumn shortens a
 * wide score by whole thousands until it fits.
 */
#include "scores/standings.h"

#include "common/text.h"

namespace qd {

namespace {

constexpr std::size_t kNameColumnWidth = 21;
// "is " and " with " around the name.
constexpr int kChampionJoinLength = 9;

ChampionLine MakeChampionLine(const std::string& title, const std::string& name_field, Money score) {
  ChampionLine line;
  line.title = title;
  line.name = Harmless(Trim(name_field));
  line.score = ScoreText(score);
  // The fixed part is the title plus the nine join characters: 18 + 9 = 27 for "All Time Champion
  // ".
  const auto fixed = static_cast<std::int64_t>(title.size()) + kChampionJoinLength;
  const auto length = static_cast<std::int64_t>(line.score.size() + line.name.size()) + fixed;
  // Name "Bob" (3) and score "1,000" (5) with that title give 35. Then 80 - 35 = 45, and 45 / 2 =
  // 22.5 halves to even, so the line starts at 22.
  line.start = static_cast<int>(RoundHalfEvenDiv(80 - length, 2));
  return line;
}

}  // namespace

std::string ScoreText(Money score) { return GroupThousands(std::to_string(MoneyToUnits(score))); }

std::string ScoreColumn(Money score, int width) {
  static constexpr char kUnits[] = {'K', 'M', 'B', 'T'};
  std::int64_t units = MoneyToUnits(score);
  std::string text = GroupThousands(std::to_string(units));
  // Each pass drops three digits by integer division and adds the next suffix. With width 7,
  // 12,345,678 becomes "12,345K", so a wide score never rounds upward.
  for (char unit : kUnits) {
    if (static_cast<int>(text.size()) <= width) break;
    units /= 1000;
    text = GroupThousands(std::to_string(units)) + unit;
  }
  return RightAligned(text, width);
}

std::string NameColumn(const PlayerRecord& record) {
  std::string name = record.name.substr(0, kNameColumnWidth);
  // Short names are padded to 21 so that the columns after the name line up.
  name.resize(kNameColumnWidth, ' ');
  return Harmless(name);
}

std::string LastPlayedColumn(const PlayerRecord& record) {
  // The day is the two characters at offset 3 of last_played. Text shorter than 5 characters gives
  // day 0.
  const int day = record.last_played.size() >= 5 ? static_cast<int>(ReadNumber(record.last_played.substr(3, 2))) : 0;
  const std::string ordinal = OrdinalDay(day);
  // Either way the column is seven characters wide: 4 + 3 or 3 + 4.
  return std::string(ordinal.size() == 3 ? 4 : 3, ' ') + ordinal;
}

ChampionLine AllTimeChampionLine(const ChampionRecord& champion) {
  return MakeChampionLine("All Time Champion ", champion.all_time_name, champion.all_time_score);
}

ChampionLine LastMonthChampionLine(const ChampionRecord& champion) {
  return MakeChampionLine("Last Months Champion ", champion.last_month_name, champion.last_month_score);
}

}  // namespace qd
