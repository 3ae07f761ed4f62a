// The month in play against the clock, with the real program: a machine
// that booted with a dead clock, a node whose clock is still in the old
// month, and the close of a month whose archive of a year before is there.
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "harness/harness.h"
#include "records/champion_record.h"
#include "records/player_record.h"
#include "remote_e2e/stdio_door.h"

namespace qd::test {
namespace {

using testing::HasSubstr;

PlayerRecord Played(const std::string& name, std::int64_t units, const std::string& last_played) {
  PlayerRecord r;
  r.name = name + std::string(kPlayerNameWidth - name.size(), ' ');
  r.score = MoneyFromUnits(units);
  r.days_played = 1;
  r.last_played = last_played;
  return r;
}

std::string Records(const std::vector<PlayerRecord>& players) {
  std::string bytes;
  for (const PlayerRecord& p : players) bytes += EncodePlayerRecord(p);
  return bytes;
}

// The month that began on `first_day` in play, its 15th day last seen.
std::string MonthInPlay(const Date& first_day) {
  ChampionRecord r = FirstRunChampionRecord(first_day);
  r.last_day_seen = 15;
  return EncodeChampionRecord(r);
}

// A caller's visit, left at the start menu without playing.
void QuitBeforePlaying(const GameDir& dir, const std::string& faketime) {
  Session game(StdioOptions(dir, faketime));
  game.Start();
  ASSERT_NO_FATAL_FAILURE(PassWelcomeAndTitle(game.console()));
  ASSERT_NO_FATAL_FAILURE(LeaveWithoutPlaying(game.console()));
  ASSERT_TRUE(game.WaitForExit());
  ASSERT_EQ(game.exit_code(), 0);
}

struct ClockCase {
  const char* name;
  Date month_in_play;
  const char* faketime;
  const char* today;
};

class ClockBehindTheMonth : public testing::TestWithParam<ClockCase> {};

TEST_P(ClockBehindTheMonth, KeepsTheMonthInPlayAndTellsTheSysop) {
  const ClockCase& c = GetParam();
  GameDir dir;
  PrepareStdioDoor(dir, {}, {});
  const std::string players = Records({Played("ANN", 1103, "12-14-2026"), Played("BEN", 700, "12-15-2026")});
  dir.WriteFile("QUORR-DR.DAT", players);
  dir.WriteFile("QUORR-DR.CHP", MonthInPlay(c.month_in_play));
  dir.WriteFile("QUORR-DR.12", "December's archive");

  ASSERT_NO_FATAL_FAILURE(QuitBeforePlaying(dir, c.faketime));

  // The month's players stay in play (the caller joined them) and nothing
  // was archived or overwritten.
  EXPECT_EQ(dir.ReadFile("QUORR-DR.DAT").substr(0, players.size()), players);
  EXPECT_EQ(dir.ReadFile("QUORR-DR.12"), "December's archive");
  EXPECT_FALSE(dir.Exists("QUORR-DR.1"));
  const ChampionRecord after = DecodeChampionRecord(dir.ReadFile("QUORR-DR.CHP"));
  EXPECT_EQ(after.month_date, FormatDate(c.month_in_play));
  EXPECT_EQ(after.last_month_name, FirstRunChampionRecord(c.month_in_play).last_month_name);
  EXPECT_THAT(dir.ReadLines("QUORR-DR.ERR"),
              testing::ElementsAre(HasSubstr(std::string("WARNING on ") + c.today + " at ")));
  EXPECT_THAT(dir.ReadFile("QUORR-DR.ERR"),
              HasSubstr(std::string(": the date ") + c.today + " is before the month in play (" +
                        FormatDate(c.month_in_play) + "); the month is not closed"));
}

INSTANTIATE_TEST_SUITE_P(
    Clocks, ClockBehindTheMonth,
    testing::Values(ClockCase{"DeadClock", {2026, 12, 1}, "@2000-01-01 00:10:00", "01-01-2000"},
                    // Another node has closed December already.
                    ClockCase{"NodeStillInDecember", {2027, 1, 1}, "@2026-12-31 19:30:00", "12-31-2026"}),
    [](const testing::TestParamInfo<ClockCase>& info) { return std::string(info.param.name); });

TEST(MonthClose, TheArchiveOfTheSameMonthAYearBeforeIsKeptUnderItsYear) {
  GameDir dir;
  PrepareStdioDoor(dir, {}, {});
  const std::string last_year = Records({Played("OLD TIMER", 9000, "03-30-2026")});
  dir.WriteFile("QUORR-DR.3", last_year);
  dir.WriteFile("QUORR-DR.DAT", Records({Played("ANN", 800, "03-20-2027"), Played("BEN", 950, "03-31-2027")}));
  dir.WriteFile("QUORR-DR.CHP", MonthInPlay({2027, 3, 1}));

  ASSERT_NO_FATAL_FAILURE(QuitBeforePlaying(dir, "@2027-04-02 10:00:00"));

  EXPECT_EQ(dir.ReadFile("QUORR-DR.3"), Records({Played("BEN", 950, "03-31-2027"), Played("ANN", 800, "03-20-2027")}));
  EXPECT_EQ(dir.ReadFile("QUORR-DR.3.2026"), last_year);
  EXPECT_EQ(DecodeChampionRecord(dir.ReadFile("QUORR-DR.CHP")).last_month_name, Played("BEN", 0, "").name);
}

}  // namespace
}  // namespace qd::test
