// The month in play against the clock, with the real program: a machine
// that booted with a dead clock, a node whose clock is still in the old
// month, the close of a month whose archive of a year before is there, and
// a visit that another node's close of the month overtakes.
#include <gmock/gmock.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "common/text.h"
#include "door_e2e/stdio_door.h"
#include "harness/harness.h"
#include "records/champion_record.h"
#include "records/player_record.h"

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

// A node whose drop file names `caller` on node `node`, in
// NODE<node>/DOOR.SYS.
void PrepareNode(const GameDir& dir, const Config& config, int node, const std::string& caller) {
  const std::string drop = "NODE" + std::to_string(node) + "/DOOR.SYS";
  PrepareStdioDoor(dir, config, {.name = caller}, drop);
  std::vector<std::string> lines = DoorSys({.name = caller});
  lines[3] = std::to_string(node);  // the node number line
  dir.WriteLines(drop, lines);
}

std::unique_ptr<Session> StartNode(const GameDir& dir, int node, const std::string& faketime) {
  Options options = StdioOptions(dir, faketime);
  options.env = {{"QDNODE", std::to_string(node)}};
  auto session = std::make_unique<Session>(options);
  session->Start();
  return session;
}

// Node 1's caller starts late on the last day of March and plays on; node
// 2's caller arrives after midnight (its clock on 1 April) and closes March
// while node 1 still plays. (Node 1's time is cut to end before midnight,
// so its clock runs ten minutes behind node 2's here; with the clock of
// node 2, one node's visit runs into the close the same way. Ten minutes
// keep the minutes-remaining warning, whose pause takes keys, off the
// table.) Node 1's hands count
// in March: its saves go into March's archive, which is ranked again with
// them, and last month's champion is decided with them; April's player
// file, the league's files of April and the bulletins are not touched by
// them, and the sysop reads what happened in QUORR-DR.ERR.
TEST(MonthClose, AVisitThatTheCloseOvertakesKeepsItsHandsInTheMonthItPlayed) {
  GameDir dir;
  Config config;
  config.multi_node = "Y";
  config.drop_dir = "NODE%QDNODE%/";
  PrepareNode(dir, config, 1, "Bea Border");
  PrepareNode(dir, config, 2, "Al Arrival");
  dir.WriteLines("LEAGUE.QD", {"#1", config.bbs_name, config.sysop_name, "555-0100", "Harness", ""});
  // CHAMP first played in March: at equal scores CHAMP ranks first.
  dir.WriteFile("QUORR-DR.DAT", Records({Played("CHAMP", 1000, "03-30-2026"), Played("BEA BORDER", 1000, "03-30-2026")}));
  dir.WriteFile("QUORR-DR.CHP", MonthInPlay({2026, 3, 1}));

  // 1. Node 1: the time is cut for midnight, the caller plays on and plays
  //    a hand.
  auto march = StartNode(dir, 1, "@2026-03-31 23:50:00");
  Terminal& bea = march->console();
  ASSERT_TRUE(bea.WaitForText("Play anyway?"));
  bea.Send("y");
  ASSERT_NO_FATAL_FAILURE(PassTitle(bea));
  ASSERT_NO_FATAL_FAILURE(PlayOneHand(bea));

  // 2. Node 2 closes March; its caller leaves at the start menu.
  auto april = StartNode(dir, 2, "@2026-04-01 00:00:30");
  ASSERT_NO_FATAL_FAILURE(PassWelcomeAndTitle(april->console()));
  ASSERT_NO_FATAL_FAILURE(LeaveWithoutPlaying(april->console()));
  ASSERT_TRUE(april->WaitForExit());
  ASSERT_EQ(april->exit_code(), 0);
  ASSERT_TRUE(dir.Exists("QUORR-DR.3"));
  const std::string april_file = dir.ReadFile("QUORR-DR.DAT");
  ASSERT_EQ(april_file.size(), kPlayerRecordLength);

  // 3. Node 1 plays a second hand, reaches the third one's bet, and leaves.
  ASSERT_TRUE(bea.WaitForText("02 OF 10"));
  ASSERT_TRUE(bea.WaitForQuiet());
  bea.Send(" ");
  ASSERT_TRUE(bea.WaitForText("Hold Or Discard"));
  ASSERT_TRUE(bea.WaitForQuiet());
  bea.Send(" ");
  ASSERT_TRUE(bea.WaitForText("03 OF 10"));
  ASSERT_TRUE(bea.WaitForQuiet());
  const std::int64_t bank = BankOnTable(bea);
  ASSERT_NO_FATAL_FAILURE(LeaveFromTheTable(*march));

  // March's archive holds both hands, ranked again; last month's champion
  // is its first player.
  const std::string archive = dir.ReadFile("QUORR-DR.3");
  ASSERT_EQ(archive.size(), 2 * kPlayerRecordLength);
  const PlayerRecord first = DecodePlayerRecord(archive);
  const PlayerRecord second = DecodePlayerRecord(std::string_view(archive).substr(kPlayerRecordLength));
  const PlayerRecord& saved = bank > 1000 ? first : second;
  EXPECT_EQ(Trim(saved.name), "BEA BORDER");
  EXPECT_EQ(MoneyToUnits(saved.score), bank);
  EXPECT_EQ(saved.hands_left, 8);  // two of the day's ten hands dealt
  EXPECT_EQ(saved.days_played, 2);
  EXPECT_EQ(saved.last_played, "03-31-2026");
  EXPECT_EQ((bank > 1000 ? second : first), Played("CHAMP", 1000, "03-30-2026"));
  const ChampionRecord champion = DecodeChampionRecord(dir.ReadFile("QUORR-DR.CHP"));
  EXPECT_EQ(Trim(champion.last_month_name), bank > 1000 ? "BEA BORDER" : "CHAMP");
  EXPECT_EQ(champion.last_month_name, first.name);
  EXPECT_EQ(champion.last_month_score, first.score);
  EXPECT_EQ(ChampionMonth(champion), 4);

  // April's player file is node 2's caller's record as node 2 left it; no
  // league post of March went into April's league files; the bulletins
  // show April.
  EXPECT_EQ(dir.ReadFile("QUORR-DR.DAT"), april_file);
  EXPECT_EQ(Trim(DecodePlayerRecord(april_file).name), "AL ARRIVAL");
  EXPECT_FALSE(dir.Exists("QD-1.DAT")) << "node 1 posted March's score into April's league file";
  const std::string bulletin = dir.ReadFile("QDBULL.ASC");
  EXPECT_THAT(bulletin, HasSubstr("   1. AL ARRIVAL "));
  EXPECT_THAT(bulletin, testing::Not(HasSubstr(". BEA BORDER")));
  EXPECT_THAT(bulletin, HasSubstr("Last Months Champion is " + Trim(first.name) + " with "));

  EXPECT_THAT(dir.ReadLines("QUORR-DR.ERR"),
              testing::ElementsAre(testing::AllOf(
                  HasSubstr("WARNING on 03-31-2026 at 23:5"),
                  HasSubstr(": March 2026 was closed while BEA BORDER played on node 1; the visit's play was saved "
                            "into QUORR-DR.3, not posted to the league"))));
  const std::vector<std::string> log = dir.ReadLines("QUORR-DR.LOG");
  ASSERT_EQ(log.size(), 6u);
  EXPECT_THAT(log[4], HasSubstr("IN: BEA BORDER 23:50"));
  EXPECT_THAT(log[5], testing::MatchesRegex("OUT: 23:5.* Normal Exit"));
}

}  // namespace
}  // namespace qd::test
