#include "league/league_scores.h"

#include <algorithm>
#include <numeric>

#include "common/files.h"
#include "common/ranking.h"
#include "common/retry.h"
#include "common/text.h"
#include "door/config.h"
#include "door/error_handler.h"
#include "door/platform.h"

namespace qd {

void PostLeagueScore(const std::string& bbs_name_key, const std::string& player_name, std::int32_t score,
                     std::int16_t days_played, std::int16_t record_number, std::int16_t node) {
  // 1. Only a stored player has an entry.
  if (record_number < 1) return;
  // 2. The entry, stamped with this month.
  LeagueScoreRecord entry;
  entry.month = static_cast<std::int16_t>(TheClock().Today().month);
  entry.bbs_name = NameKey(bbs_name_key);
  entry.player_name = player_name;
  entry.score = MoneyFromUnits(score);
  entry.days_played = days_played;
  entry.record_number = record_number;
  const std::string encoded = EncodeLeagueScore(entry);
  // 3. to 5. Over the player's entry or after the last one. The search and
  // the write happen under one exclusive open in multi-node operation, so
  // two nodes posting new players at once cannot both take the same free
  // record and lose one of the posts.
  RunFileStep([&] {
    RecordFile file(NodeScoreFileName(node), kLeagueScoreRecordLength, ExclusiveMode());
    const std::int64_t found =
        file.Scan([&](std::int64_t, std::string_view record) { return !IsLeagueEntryOf(record, entry); });
    file.Write(found > 0 ? found : file.Count() + 1, encoded);
  });
  ResetSharingRetries();
}

std::vector<std::size_t> RankLeague(const std::vector<LeagueScoreRecord>& records) {
  std::vector<std::size_t> order(records.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return records[a].score > records[b].score; });
  return order;
}

std::vector<std::string> LeagueChampionLines(const LeagueScoreRecord& entry) {
  return {Harmless(entry.player_name.substr(0, 20)), LeagueScoreText(entry.score),
          std::to_string(entry.days_played), Harmless(Trim(entry.bbs_name).substr(0, 25))};
}

void RecordLeagueChampion() {
  // The first entry of the league ranking, found in one pass.
  const std::vector<std::string> top = RunFileStep([] {
    if (!FileExists(kMasterFile)) return std::vector<std::string>();
    return TopRecords(RecordFile(kMasterFile, kLeagueScoreRecordLength, SharedMode(), false), kLeagueScoreOffset, 1);
  });
  if (!top.empty()) {
    std::string text;
    for (const std::string& line : LeagueChampionLines(DecodeLeagueScore(top.front()))) text += line + "\r\n";
    RunFileStep([&] { ReplaceFile(kLeagueChampionFile, text); });
  }
  ResetSharingRetries();
}

}  // namespace qd
