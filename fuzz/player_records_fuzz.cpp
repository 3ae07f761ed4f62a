// The player file QUORR-DR.DAT and the champion file QUORR-DR.CHP, of any
// length and any bytes. The first byte is the champion file's length, the
// second picks today's date; the champion file follows, then the player
// file. Every whole record is decoded and shown as the score card and the
// bulletins show it; then the files go through the visit's file work: the
// ranking, the bulletins, the score card and month history, the day and
// month maintenance, the caller's look-up and save.
#include <algorithm>
#include <cstdint>

#include "common/files.h"
#include "door/config.h"
#include "fuzz_support.h"
#include "harness/fake_platform.h"
#include "records/allowance.h"
#include "records/champion_file.h"
#include "records/day_check.h"
#include "records/player_file.h"
#include "records/rollover.h"
#include "scores/bulletins.h"
#include "scores/month_history.h"
#include "scores/score_card.h"
#include "scores/standings.h"

using namespace qd;

namespace {

void ShowPlayer(const PlayerRecord& r, const Date& today) {
  fuzz::Check(NameColumn(r).size() == 21, "a name column other than 21 wide");
  fuzz::Check(ScoreColumn(r.score, 13).size() >= 13, "a score column narrower than its width");
  LastPlayedColumn(r);
  for (int day = -1; day <= 33; ++day) DayMark(r, day);
  fuzz::Check(CountOpenDays(r, 1, 31) <= 31, "more than 31 open days");
  PlayerRecord copy = r;
  StartKnownPlayerDay(&copy, 10, today);
  fuzz::Check(EncodePlayerRecord(copy).size() == kPlayerRecordLength, "a player record of the wrong length");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::size_t champion_length = std::min<std::size_t>(data[0], size - 2);
  const Date today{2026, 1 + data[1] % 12, 1 + (data[1] / 12) % 28};
  const std::string champion_file = fuzz::Bytes(data + 2, champion_length);
  const std::string player_file = fuzz::Bytes(data + 2 + champion_length, size - 2 - champion_length);

  // 1. Every whole record, decoded, encoded again and shown.
  for (std::size_t at = 0; at + kPlayerRecordLength <= player_file.size(); at += kPlayerRecordLength) {
    std::string_view bytes = std::string_view(player_file).substr(at, kPlayerRecordLength);
    PlayerRecord r = DecodePlayerRecord(bytes);
    fuzz::Check(EncodePlayerRecord(r) == bytes, "a player record does not encode to its own bytes");
    ShowPlayer(r, today);
  }
  if (champion_file.size() >= kChampionRecordLength) {
    ChampionRecord c = DecodeChampionRecord(champion_file);
    fuzz::Check(EncodeChampionRecord(c) == champion_file.substr(0, kChampionRecordLength),
                "a champion record does not encode to its own bytes");
    ChampionMonth(c);
    ChampionYear(c);
    AllTimeChampionLine(c);
    LastMonthChampionLine(c);
  }

  // 2. The files as the game reads them.
  fuzz::FreshScratchDir();
  fuzz::WriteStandInLibrary();
  fuzz::WriteFile(kChampionFile, champion_file);
  fuzz::WriteFile(kPlayerFile, player_file);
  test::FakePlatform platform(true);
  platform.clock.Set(today, 10 * 3600);
  TheDoorConfig().ascii_bulletin = "QDBULL.ASC";
  TheDoorConfig().ansi_bulletin = "QDBULL.ANS";

  const RankedPlayerFile ranking(kPlayerFile);
  const std::vector<PlayerRecord> ranked = ranking.Records(0, ranking.size());
  fuzz::Check(ranked.size() == player_file.size() / kPlayerRecordLength, "the ranking lost or made players");
  for (std::size_t i = 1; i < ranked.size(); ++i)
    fuzz::Check(ranked[i - 1].score >= ranked[i].score, "the ranking is out of order");
  const std::vector<PlayerRecord> top = TopPlayers(kPlayerFile, kBulletinPlayers);
  fuzz::Check(std::equal(top.begin(), top.end(), ranked.begin(), ranked.begin() + static_cast<std::ptrdiff_t>(top.size())) &&
                  top.size() == std::min(ranked.size(), std::size_t{kBulletinPlayers}),
              "the bulletins' top ten differs from the ranking");
  fuzz::Contained([&] { ReadChampionFile(); });
  MakeBulletins(TheChampionRecord(), top);
  fuzz::Contained([] { WriteBulletins(); });
  // The score card and the same file as March's archive in the month
  // history, paged with keys ("x" goes on, "C" picks March, "Q" leaves).
  fuzz::WriteFile(PlayerArchiveName(3), player_file);
  const std::string pages(ranked.size() / 10 + 2, 'x');
  platform.line.Type(pages + "C" + pages + "Q");
  fuzz::Contained([] { ShowScoreCard(false); });
  fuzz::Contained([] { ShowMonthHistory(); });

  // 3. The day maintenance: after it the champion file holds today, or a
  //    month after today's, which stays in play.
  bool maintained = false;
  fuzz::Contained([&] {
    RunDayMaintenance(today);
    maintained = true;
  });
  if (maintained) {
    const std::string after = fuzz::ReadFile(kChampionFile);
    fuzz::Check(after.size() >= kChampionRecordLength, "the champion file lost its record");
    ChampionRecord c = DecodeChampionRecord(after);
    const bool this_month = ChampionMonth(c) == today.month && ChampionYear(c) == today.year;
    fuzz::Check((this_month || IsBeforeMonthInPlay(c, today)) && c.last_day_seen == today.day,
                "the maintenance did not bring the champion file to today");
  }

  // 4. A caller looked up (and added), then saved.
  fuzz::Contained([&] {
    FoundPlayer found = FindOrCreatePlayer("Fuzz Caller", 10, today);
    UseFoundPlayer(found);
    if (found.created) fuzz::Check(FileSize(kPlayerFile) % kPlayerRecordLength == 0, "a new record left a partial one");
    TheCurrentPlayerState().record.score = MoneyFromUnits(600);
    SavePlayer();
    fuzz::Check(RankedPlayerFile(kPlayerFile).size() >= 1, "the caller's record is gone");
  });
  return 0;
}
