/*
 * Runs the league merge in the test's directory and checks what it leaves behind: the member list
 * rebuilt from LEAGUE.QD, MASTER.QD with one entry per player and BBS, and TIMESTMP.DAT. Node
 * score files are written with Encode, and the master is read back through Decode and Keys, so
 * comparisons ignore the case and padding of names. RunLeagueMerge takes the date and the seconds
 * since midnight for the time stamp, and returns per-node counts and warnings. ProcessLeague is
 * judged by the screen rows it leaves.
 */
#include "league/league_merge.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <limits>

#include "league/league_fixture.h"

namespace qd::test {
namespace {

const Date kToday{2026, 3, 21};
// 12*3600 + 5*60 + 9 = 43509 seconds after midnight, which the time stamp writes as 12:05:09.
const double kNoon = 12 * 3600 + 5 * 60 + 9;

std::vector<std::string> Concat(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// Reduces each record to NAME@BBS=units, with both names passed through NameKey, so "Ann" in one
// file and "ann" in another give the same key; the score is in whole units, not raw Money.
std::vector<std::string> Keys(const std::vector<LeagueScoreRecord>& records) {
  std::vector<std::string> out;
  for (const LeagueScoreRecord& r : records)
    out.push_back(NameKey(r.player_name) + "@" + NameKey(r.bbs_name) + "=" + std::to_string(MoneyToUnits(r.score)));
  return out;
}

class LeagueMergeTest : public LeagueTest {
 protected:
  // Three members numbered #1, #2, #4: node 3 is the group headed "#4".
  void WriteLeague() { Write("LEAGUE.QD", CrLf(Concat({Group("#1", "Alpha"), Group("#2", "Beta"), Group("#4", "Delta")}))); }
};

TEST_F(LeagueMergeTest, MergesTheMembersFilesOfThisMonth) {
  WriteLeague();
  Write("QD-1.DAT", Encode({Score("ALPHA", "Ann", 700), Score("ALPHA", "Al", 300)}));
  // Last month's file, even with a later record of this month, is not merged.
  Write("QD-2.DAT", Encode({Score("BETA", "Ben", 100, 2), Score("BETA", "Bo", 100, 3)}));
  // Node 3 is merged although no group is numbered #3.
  Write("qd-3.dat", Encode({Score("DELTA", "Dee", 900), Score("DELTA", "ann", 50)}));
  Write("QD-9.DAT", Encode({Score("ALPHA", "Zed", 1)}));  // beyond the node loop

  // Only nodes 1 to the member count are tried, so with three members QD-9.DAT is never opened.
  // QD-2.DAT is left out because its first record carries month 2, not March, and a node left out
  // gets no entry in result.nodes.
  LeagueRunResult result = RunLeagueMerge(kToday, kNoon);
  EXPECT_TRUE(result.league_found);
  EXPECT_TRUE(result.warnings.empty());
  EXPECT_EQ(result.members, 3);
  ASSERT_EQ(result.nodes.size(), 2u);
  EXPECT_EQ(result.nodes[0].file_name, "QD-1.DAT");
  EXPECT_EQ(result.nodes[0].merged, 2);
  EXPECT_EQ(result.nodes[1].node, 3);
  EXPECT_EQ(result.nodes[1].merged, 2);
  // Entries appear in node order, each appended; Ann of Delta is an entry separate from Ann of
  // Alpha because the BBS is part of the key.
  EXPECT_EQ(Keys(Decode(Read("MASTER.QD"))),
            (std::vector<std::string>{"ANN@ALPHA=700", "AL@ALPHA=300", "DEE@DELTA=900", "ANN@DELTA=50"}));
  // The time stamp is MM-DD-YYYY HH:MM:SS ending in CR LF, built from kToday and kNoon.
  EXPECT_EQ(Read("TIMESTMP.DAT"), "03-21-2026 12:05:09\r\n");
}

TEST_F(LeagueMergeTest, RebuildsTheMemberListWholeFromTheLeagueFile) {
  // 620 bytes of filler: five 124-byte member records that the run must discard rather than update
  // in place.
  Write("WHOSWHO.DAT", std::string(124 * 5, 'x'));  // five members before
  Write("LEAGUE.QD", CrLf(Concat({{"", ""}, Group("#1", "Alpha"), {""}, Group("#12", "Twelfth BBS")})));
  LeagueRunResult result = RunLeagueMerge(kToday, kNoon);
  std::string bytes = Read("WHOSWHO.DAT");
  // Two records of 124 bytes: the blank lines before the headers add no members.
  ASSERT_EQ(bytes.size(), 2u * 124);
  EXPECT_EQ(result.members, 2);
  WhosWhoRecord second = DecodeWhosWho(std::string_view(bytes).substr(124));
  EXPECT_EQ(second.reserved, 0);
  EXPECT_EQ(second.header, "#1");  // "#12" keeps two characters
  EXPECT_EQ(Trim(second.line2), "Twelfth BBS");
  EXPECT_EQ(Trim(second.line3), "Sysop of Twelfth BBS");
  EXPECT_EQ(Trim(second.line4), "555-0100");
  EXPECT_EQ(Trim(second.line5), "Someplace, USA");
}

TEST_F(LeagueMergeTest, ASecondRunWithTheSameFilesChangesNothing) {
  WriteLeague();
  // The third record matches the first once case and trailing spaces are ignored, so it replaces
  // that entry in place: ANN@ALPHA stays first, now with 800.
  Write("QD-1.DAT", Encode({Score("ALPHA", "Ann", 700), Score("ALPHA", "Al", 300), Score("alpha ", "ANN", 800)}));
  Write("QD-2.DAT", Encode({Score("BETA", "Ben", 100)}));
  RunLeagueMerge(kToday, kNoon);
  std::string first = Read("MASTER.QD");
  EXPECT_EQ(Keys(Decode(first)), (std::vector<std::string>{"ANN@ALPHA=800", "AL@ALPHA=300", "BEN@BETA=100"}));
  // A minute later the time stamp differs, but rewriting each entry with the same record must
  // leave the master bytes unchanged.
  RunLeagueMerge(kToday, kNoon + 60);
  EXPECT_EQ(Read("MASTER.QD"), first);
}

TEST_F(LeagueMergeTest, RecordsOfAnotherSystemAreSkippedAndCounted) {
  WriteLeague();
  Write("MASTER.QD", Encode({Score("BETA", "Ben", 100)}));
  // Member 1 tries to overwrite Beta's player and to add one for Delta.
  Write("QD-1.DAT", Encode({Score("ALPHA", "Ann", 5), Score("BETA", "Ben", 2000000000),
                            Score("DELTA", "Fake", 1), Score("Sysop of Alpha", "Al", 6)}));
  // Node 1 is Alpha's group, so BETA and DELTA are skipped and Ben keeps 100 instead of the huge
  // score. "Sysop of Alpha" is accepted because it is a line of Alpha's own group.
  LeagueRunResult result = RunLeagueMerge(kToday, kNoon);
  ASSERT_EQ(result.nodes.size(), 1u);
  EXPECT_EQ(result.nodes[0].merged, 2);
  EXPECT_EQ(result.nodes[0].skipped, 2);
  EXPECT_EQ(Keys(Decode(Read("MASTER.QD"))),
            (std::vector<std::string>{"BEN@BETA=100", "ANN@ALPHA=5", "AL@SYSOP OF ALPHA=6"}));
}

TEST_F(LeagueMergeTest, NothingToMergeLeavesMasterAndTimeStampAlone) {
  WriteLeague();
  Write("TimeStmp.DAT", "03-01-2026 01:00:00\r\n");
  Write("QD-2.DAT", Encode({Score("BETA", "Ben", 100, 2)}));  // last month
  Write("QD-3.DAT", "");                                       // empty: month 0
  LeagueRunResult result = RunLeagueMerge(kToday, kNoon);
  // Neither candidate file is of month 3, so no master is created and the time stamp keeps its old
  // text, yet WHOSWHO.DAT is still written from LEAGUE.QD.
  EXPECT_FALSE(result.MasterUpdated());
  EXPECT_FALSE(Exists("MASTER.QD"));
  EXPECT_EQ(Read("TimeStmp.DAT"), "03-01-2026 01:00:00\r\n");
  EXPECT_TRUE(Exists("WHOSWHO.DAT"));
}

TEST_F(LeagueMergeTest, NoLeagueFileChangesNothing) {
  Write("QD-1.DAT", Encode({Score("ALPHA", "Ann", 5)}));
  LeagueRunResult result = RunLeagueMerge(kToday, kNoon);
  EXPECT_FALSE(result.league_found);
  // Without LEAGUE.QD no master, member list or time stamp is created.
  EXPECT_EQ(Files(), std::vector<std::string>{"QD-1.DAT"});
}

TEST_F(LeagueMergeTest, MasterInAnyCaseAndItsPartialTail) {
  WriteLeague();
  // 40 bytes, less than one 84-byte record, so it is read as a partial tail.
  const std::string tail(40, 'Z');
  Write("Master.QD", Encode({Score("ALPHA", "Ann", 1)}) + tail);
  Write("QD-1.DAT", Encode({Score("ALPHA", "Ann", 2)}));
  RunLeagueMerge(kToday, kNoon);
  // A replacement leaves the partial record after the last whole one as it was.
  EXPECT_EQ(Read("Master.QD"), Encode({Score("ALPHA", "Ann", 2)}) + tail);
  // The existing file is written under its own name; no upper-case copy appears.
  EXPECT_FALSE(Exists("MASTER.QD"));
  // An appended entry takes the place of the partial record.
  Write("QD-1.DAT", Encode({Score("ALPHA", "Al", 3)}));
  RunLeagueMerge(kToday, kNoon);
  EXPECT_EQ(Keys(Decode(Read("Master.QD"))), (std::vector<std::string>{"ANN@ALPHA=2", "AL@ALPHA=3"}));
  // Two whole records, 2 × 84 = 168: the second entry was written at offset 84 and covered all 40
  // tail bytes.
  EXPECT_EQ(Read("Master.QD").size(), 168u);
}

TEST_F(LeagueMergeTest, MonthFieldIsKeptAsTheSearchLeftIt) {
  WriteLeague();
  // Months 7 and 9 differ from the node's month 3, which shows which month each written entry
  // takes.
  Write("MASTER.QD", Encode({Score("ALPHA", "Ann", 1, 7), Score("ALPHA", "Al", 1, 9)}));
  Write("QD-1.DAT", Encode({Score("ALPHA", "Ann", 5, 3), Score("ALPHA", "New", 6, 3)}));
  RunLeagueMerge(kToday, kNoon);
  std::vector<LeagueScoreRecord> master = Decode(Read("MASTER.QD"));
  ASSERT_EQ(master.size(), 3u);
  EXPECT_EQ(master[0].month, 7);  // replaced: its own month
  EXPECT_EQ(master[2].month, 9);  // appended: the month of the last entry before it
  // In an empty master score file the first entries carry month 0.
  ::unlink("MASTER.QD");
  // With the master gone, the first entry has nothing to read and takes month 0; the second reads
  // that entry during its search and takes its 0.
  RunLeagueMerge(kToday, kNoon);
  for (const LeagueScoreRecord& r : Decode(Read("MASTER.QD"))) EXPECT_EQ(r.month, 0);
}

TEST_F(LeagueMergeTest, ForeignScoresBeyond32BitsAreClamped) {
  WriteLeague();
  LeagueScoreRecord huge = Score("ALPHA", "Huge", 0);
  huge.score = std::numeric_limits<Money>::max();
  LeagueScoreRecord fraction = Score("ALPHA", "Frac", 0);
  fraction.score = 25000;  // 2.5 units
  Write("QD-1.DAT", Encode({huge, fraction}));
  RunLeagueMerge(kToday, kNoon);
  std::vector<LeagueScoreRecord> master = Decode(Read("MASTER.QD"));
  ASSERT_EQ(master.size(), 2u);
  EXPECT_EQ(master[0].score, MoneyFromUnits(std::numeric_limits<std::int32_t>::max()));
  // The huge score is clamped to the 32-bit maximum in units, and 2.5 units loses its fraction to
  // become 2.
  EXPECT_EQ(master[1].score, MoneyFromUnits(2));
}

TEST_F(LeagueMergeTest, TheTimeStampIsReplacedByOneRename) {
  WriteLeague();
  Write("TIMESTMP.DAT", "03-01-2026 01:00:00\r\n");
  // A reader holding the old file keeps reading the old text whole.
  ASSERT_EQ(::link("TIMESTMP.DAT", "READER"), 0);
  Write("QD-1.DAT", Encode({Score("ALPHA", "Ann", 5)}));
  RunLeagueMerge(kToday, kNoon);
  // The hard link keeps the old file's contents; only a new file renamed over TIMESTMP.DAT leaves
  // READER with the old text, while writing in place would change both names.
  EXPECT_EQ(Read("READER"), "03-01-2026 01:00:00\r\n");
  EXPECT_EQ(Read("TIMESTMP.DAT"), "03-21-2026 12:05:09\r\n");
  // No temporary file with '~' in its name may be left behind.
  for (const std::string& f : Files()) EXPECT_EQ(f.find('~'), std::string::npos) << f;
}

TEST_F(LeagueMergeTest, DamagedLeagueFileIsReadAsFarAsItGoes) {
  // A preamble before the first header and a last group cut short.
  Write("LEAGUE.QD", CrLf(Concat({{"Moon League"}, Group("#1", "Alpha"), {"#2", "Beta"}})));
  Write("QD-2.DAT", Encode({Score("BETA", "Ben", 100)}));
  LeagueRunResult result = RunLeagueMerge(kToday, kNoon);
  // One warning for the preamble line before the first header and one for the group cut short; the
  // short group still counts as member 2, and its file is merged.
  EXPECT_EQ(result.warnings.size(), 2u);
  EXPECT_EQ(result.members, 2);
  EXPECT_EQ(Keys(Decode(Read("MASTER.QD"))), std::vector<std::string>{"BEN@BETA=100"});
}

class ProcessLeagueTest : public LeagueTest {
 protected:
  // Rows 1 to 23 with trailing blanks dropped, one per line, so tests can match a prefix of the
  // whole screen.
  std::string Screen() {
    std::string s;
    for (int r = 1; r <= 23; ++r) s += TrimRight(platform_.Row(r)) + "\n";
    return s;
  }
};

TEST_F(ProcessLeagueTest, PrintsTheNodesMergedAndWhatWasSkipped) {
  Write("LEAGUE.QD", CrLf(Concat({Group("#1", "Alpha"), Group("#2", "Beta")})));
  // Ann's record names Alpha, which is not in group 2, so it is the one record skipped while Ben's
  // is merged.
  Write("QD-2.DAT", Encode({Score("BETA", "Ben", 100), Score("ALPHA", "Ann", 9)}));
  ProcessLeague();
  EXPECT_TRUE(Screen().starts_with(
      "Processing QD-2.DAT\n"
      "  1 record skipped: their BBS is not listed in group 2 of LEAGUE.QD\n"
      "\n"
      "Master Score File Updated.\n"))
      << Screen();
}

TEST_F(ProcessLeagueTest, TellsWhenNothingWasMergedOrThereIsNoLeague) {
  Write("LEAGUE.QD", CrLf(Group("#1", "Alpha")));
  ProcessLeague();
  EXPECT_TRUE(Screen().starts_with("\n\nThere were no Node Files to process\nThe Master Score File was Not Updated\n"))
      << Screen();
  ::unlink("LEAGUE.QD");
  // With LEAGUE.QD deleted, the same command shows the not-available notice instead.
  ProcessLeague();
  EXPECT_NE(Screen().find("\n\nQUORR-DR IBBS command not available at this time.\n\n"
                          "The Quorrel Draw InterBBS Feature is not active because\n\n"
                          "the LEAGUE.QD file was not found.  See the INTERBBS.TXT file\n\n"
                          "for details on running a Quorrel Draw InterBBS game.\n"),
            std::string::npos);
  EXPECT_EQ(Screen().find("Not Updated"), std::string::npos);  // the screen was cleared
}

}  // namespace
}  // namespace qd::test
