// A month of an InterBBS league between three member systems, each in its
// own working directory, run as the sysops run it: callers play and post on
// each system, the node score files are carried to one system, the league
// run merges them there, its files are carried back and a caller sees the
// standings and the member list; the first visit of the next month records
// the league champion and archives the master score file.
#include <gmock/gmock.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "common/money.h"
#include "door_e2e/stdio_door.h"
#include "harness/harness.h"
#include "league/league_records.h"
#include "league_e2e/league_visits.h"
#include "records/player_record.h"

namespace qd::test {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::MatchesRegex;
using testing::Not;

constexpr char kMarch[] = "@2024-03-15 10:20:00";
constexpr char kFirstOfApril[] = "@2024-04-01 09:00:00";

struct Member {
  const char* bbs;              // configuration line 3 and line 2 of its group
  const char* sysop;            // line 3 of the group
  const char* phone;            // line 4
  const char* location;         // line 5
  const char* league_file;      // LEAGUE.QD as this system's sysop saved it
  const char* caller;
  int bet_raises;               // from the lowest bet: 1, 5, 10
  bool posts_from_scores_menu;  // else from the end-of-visit prompt
};

// The same player name on two systems: two entries of the league. The
// bets differ so that the ranking is not the order of the nodes. The third
// system's files come in lower case, as some packers leave them.
const std::array<Member, 3> kMembers = {{
    {"Alpha Point BBS", "Ann Sysop", "555-0101", "Alphaville", "LEAGUE.QD", "Ann Player", 2, false},
    {"Beta Harbour BBS", "Bert Sysop", "555-0202", "Port Beta", "LEAGUE.QD", "Joe Caller", 0, true},
    {"Gamma Ridge BBS", "Gus Sysop", "555-0303", "Gamma Heights", "league.qd", "Joe Caller", 1, false},
}};

// LEAGUE.QD as an organiser writes it: groups #1 to #3, blank lines between.
std::vector<std::string> LeagueFile() {
  std::vector<std::string> lines;
  for (size_t i = 0; i < kMembers.size(); ++i) {
    const Member& m = kMembers[i];
    lines.insert(lines.end(), {"#" + std::to_string(i + 1), m.bbs, m.sysop, m.phone, m.location, "telnet", ""});
  }
  return lines;
}

void PrepareMember(const GameDir& dir, const Member& member) {
  Config config;
  config.bbs_name = member.bbs;
  config.hands_per_day = "1";
  config.extra_days = "0";
  PrepareStdioDoor(dir, config, {.name = member.caller});
  dir.WriteLines(member.league_file, LeagueFile());
}

void PlayAndPost(const GameDir& dir, const Member& member) {
  test::PlayAndPost(dir, kMarch, member.bet_raises, member.posts_from_scores_menu);
}

Entry EntryOf(const GameDir& dir, const Member& member) {
  std::vector<Entry> entries = EntriesOf(dir, member.bbs);
  EXPECT_EQ(entries.size(), 1u) << member.bbs;
  return entries.empty() ? Entry{} : entries.front();
}

std::string MemberRow(const Member& m) {
  return WithoutTrailingBlanks(Padded(m.bbs, 24) + "  " + Padded(m.sysop, 18) + "  " + Padded(m.location, 19) + "  " +
                 Padded(m.phone, 13));
}

TEST(LeagueRound, ThreeSystemsPostMergeShowAndCloseTheMonth) {
  std::array<GameDir, 3> systems;
  for (size_t i = 0; i < systems.size(); ++i) PrepareMember(systems[i], kMembers[i]);

  // 1. A visit on each system; each posts into its own node score file.
  std::vector<Entry> entries;
  for (size_t i = 0; i < systems.size(); ++i) {
    SCOPED_TRACE(kMembers[i].bbs);
    ASSERT_NO_FATAL_FAILURE(PlayAndPost(systems[i], kMembers[i]));
    const std::string node_file = NodeScoreFileName(static_cast<int>(i + 1));
    std::vector<std::string> node_files;
    for (const std::string& f : systems[i].Files())
      if (f.rfind("QD-", 0) == 0) node_files.push_back(f);
    EXPECT_THAT(node_files, ElementsAre(node_file));
    entries.push_back(EntryOf(systems[i], kMembers[i]));
    const std::vector<LeagueScoreRecord> posted = Records(systems[i].ReadFile(node_file));
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].month, 3);
    EXPECT_EQ(Trimmed(posted[0].bbs_name), entries[i].bbs);
    EXPECT_EQ(posted[0].player_name, entries[i].player.name);
    EXPECT_EQ(posted[0].score, entries[i].player.score);
    EXPECT_EQ(posted[0].days_played, 1);
    EXPECT_EQ(posted[0].record_number, 1);
  }

  // 2. The node score files go to the first system, which runs the league.
  GameDir& hub = systems[0];
  hub.CopyIn(systems[1].PathOf("QD-2.DAT"), "QD-2.DAT");
  hub.CopyIn(systems[2].PathOf("QD-3.DAT"), "qd-3.dat");
  {
    Session run({.dir = hub.path(), .args = {"IBBS"}, .faketime = kMarch});
    run.Start();
    ASSERT_TRUE(run.WaitForExit());
    EXPECT_EQ(run.exit_code(), 0);
    for (const char* line : {"Processing QD-1.DAT", "Processing QD-2.DAT", "Processing QD-3.DAT",
                             "Master Score File Updated."})
      EXPECT_TRUE(run.screen().Contains(line)) << line << "\n" << run.screen().Dump();
  }
  const std::string master = hub.ReadFile("MASTER.QD");
  const std::vector<LeagueScoreRecord> merged = Records(master);
  ASSERT_EQ(merged.size(), 3u);
  for (size_t i = 0; i < merged.size(); ++i) {
    EXPECT_EQ(Trimmed(merged[i].bbs_name), entries[i].bbs);
    EXPECT_EQ(merged[i].player_name, entries[i].player.name);
    EXPECT_EQ(merged[i].score, entries[i].player.score);
  }
  const std::string stamp = hub.ReadFile("TIMESTMP.DAT");
  EXPECT_THAT(stamp, MatchesRegex("03-15-2024 10:2[0-9]:[0-5][0-9]\r\n"));
  EXPECT_EQ(hub.ReadFile("WHOSWHO.DAT").size(), 3 * kWhosWhoRecordLength);

  // 3. The league's files go back to the other members.
  for (const char* name : {"MASTER.QD", "TIMESTMP.DAT", "WHOSWHO.DAT"}) systems[1].CopyIn(hub.PathOf(name), name);
  systems[2].CopyIn(hub.PathOf("MASTER.QD"), "Master.QD");
  systems[2].CopyIn(hub.PathOf("TIMESTMP.DAT"), "TimeStmp.DAT");
  systems[2].CopyIn(hub.PathOf("WHOSWHO.DAT"), "whoswho.dat");

  // 4. A caller on the third system looks at the standings and the members.
  GameDir& gamma = systems[2];
  const std::vector<Entry> ranked = Ranked(entries);
  {
    Session game(StdioOptions(gamma, kMarch));
    game.Start();
    Terminal& caller = game.console();
    ASSERT_NO_FATAL_FAILURE(PassWelcomeAndTitle(caller));
    ASSERT_NO_FATAL_FAILURE(OpenScoresMenu(caller));
    ASSERT_NO_FATAL_FAILURE(ShowStandings(caller));
    const Screen& screen = caller.screen();
    EXPECT_EQ(screen.Find("Last InterBBS Update was on  " + stamp.substr(0, 19)), (Position{3, 15}));
    for (int place = 1; place <= 3; ++place)
      EXPECT_EQ(screen.Row(9 + place), StandingsRow(place, ranked[static_cast<size_t>(place - 1)])) << place;
    EXPECT_EQ(screen.Row(13), "");
    caller.Send(" ");
    ASSERT_TRUE(caller.WaitForText("Done With The Scores"));
    ASSERT_TRUE(caller.WaitForQuiet());
    caller.Send("4");
    ASSERT_TRUE(caller.WaitForText("InterBBS League Members"));
    ASSERT_TRUE(caller.WaitForText("Press Any Key to continue"));
    ASSERT_TRUE(caller.WaitForQuiet());
    for (size_t i = 0; i < kMembers.size(); ++i)
      EXPECT_EQ(screen.Row(7 + static_cast<int>(i)), MemberRow(kMembers[i])) << i;
    EXPECT_EQ(screen.Row(10), "");
    caller.Send(" ");
    ASSERT_TRUE(caller.WaitForText("Done With The Scores"));
    ASSERT_TRUE(caller.WaitForQuiet());
    ASSERT_NO_FATAL_FAILURE(LeaveFromScoresMenu(game));
  }

  // 5. The first visit of April closes March: the league's champion is
  // recorded and March's table archived; the standings start afresh.
  {
    Session game(StdioOptions(gamma, kFirstOfApril));
    game.Start();
    Terminal& caller = game.console();
    ASSERT_NO_FATAL_FAILURE(PassWelcomeAndTitle(caller));
    EXPECT_THAT(caller.received(), HasSubstr("A new month of play begins today."));
    ASSERT_NO_FATAL_FAILURE(OpenScoresMenu(caller));
    ASSERT_NO_FATAL_FAILURE(ShowStandings(caller));
    const Screen& screen = caller.screen();
    const Entry& leader = ranked.front();
    const std::string score = Grouped(MoneyToUnits(leader.player.score));
    EXPECT_EQ(screen.Text(5, 8, 20), leader.player.name.substr(0, 20));
    EXPECT_EQ(screen.Text(5, 31, static_cast<int>(score.size())), score);
    EXPECT_EQ(screen.Text(5, 47, 1), "1");
    EXPECT_EQ(screen.Text(5, 54, static_cast<int>(leader.bbs.size())), leader.bbs);
    EXPECT_EQ(screen.Find("Last InterBBS Update was on  Not Updated"), (Position{3, 15}));
    EXPECT_EQ(screen.Row(10), "");
    caller.Send(" ");
    ASSERT_TRUE(caller.WaitForText("Done With The Scores"));
    ASSERT_TRUE(caller.WaitForQuiet());
    ASSERT_NO_FATAL_FAILURE(LeaveFromScoresMenu(game));
  }
  const Entry& champion = ranked.front();
  EXPECT_THAT(gamma.ReadLines("IBBS.CHP"),
              ElementsAre(champion.player.name.substr(0, 20), Grouped(MoneyToUnits(champion.player.score)), "1",
                          champion.bbs));
  EXPECT_EQ(gamma.ReadFile("MASTER.3"), master);
  std::vector<std::string> left;
  for (const std::string& f : gamma.Files()) left.push_back(UpperCase(f));
  for (const char* gone : {"MASTER.QD", "TIMESTMP.DAT", "QD-3.DAT"}) EXPECT_THAT(left, Not(Contains(gone)));
}

}  // namespace
}  // namespace qd::test
