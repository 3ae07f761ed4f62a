/*
 * Checks how the league's scores are ranked and how the champion is written to IBBS.CHP.
 * RecordLeagueChampion reads MASTER.QD under any case of its name and takes the top record of the
 * ranking. It writes four CR LF lines: player name, score with thousands commas, days played, and
 * BBS name. When MASTER.QD is missing or holds no whole record, the old IBBS.CHP is left as it is.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include "league/league_fixture.h"
#include "league/league_scores.h"

namespace qd::test {
namespace {

TEST(RankLeague, HighestFirstAndEqualScoresInFileOrder) {
  std::vector<LeagueScoreRecord> records = {Score("A", "p1", 10), Score("A", "p2", 30), Score("A", "p3", 10),
                                            Score("A", "p4", 30), Score("A", "p5", -5), Score("A", "p6", 10)};
  // Scores of 30 come first, at indices 1 and 3. The 10s follow in file order, at 0, 2 and 5, and
  // the -5 at index 4 comes last.
  EXPECT_EQ(RankLeague(records), (std::vector<std::size_t>{1, 3, 0, 2, 5, 4}));
  EXPECT_TRUE(RankLeague({}).empty());
}

class RecordLeagueChampionTest : public LeagueTest {};

TEST_F(RecordLeagueChampionTest, WritesTheLeaderOfTheMasterScoreFile) {
  Write("Master.QD", Encode({Score("ALPHA", "Ann", 500, 3, 4), Score("  A VERY LONG BBS NAME THAT GOES ON AND ON", "Maximilian Alexander Montague", 1234567, 3, 12),
                             Score("BETA", "Ben", 1234567, 3, 9)}));
  RecordLeagueChampion();
  // Maximilian ties with Ben at 1,234,567 but comes first in the file, so Maximilian is the
  // champion. The name is cut to 20 characters, and the BBS name loses its leading spaces and is
  // cut to 25.
  EXPECT_EQ(Read("IBBS.CHP"), "Maximilian Alexander\r\n1,234,567\r\n12\r\nA VERY LONG BBS NAME THAT\r\n");
}

TEST_F(RecordLeagueChampionTest, ASingleEntryIsTheChampionAndPaddingIsKept) {
  Write("MASTER.QD", Encode({Score("ALPHA", "Ann", 7, 3, 1)}));
  RecordLeagueChampion();
  // The player name is padded to 20 characters with spaces. The BBS name is not padded.
  EXPECT_EQ(Read("IBBS.CHP"), "Ann                 \r\n7\r\n1\r\nALPHA\r\n");
}

TEST_F(RecordLeagueChampionTest, NoEntriesKeepLastMonthsChampion) {
  Write("IBBS.CHP", "Old Champ\r\n9\r\n9\r\nOLD BBS\r\n");
  RecordLeagueChampion();  // no master score file
  EXPECT_FALSE(Exists("MASTER.QD"));
  Write("MASTER.QD", std::string(83, 'x'));  // no whole record
  RecordLeagueChampion();
  EXPECT_EQ(Read("IBBS.CHP"), "Old Champ\r\n9\r\n9\r\nOLD BBS\r\n");
}

TEST_F(RecordLeagueChampionTest, ControlCharactersCannotBreakTheLinesAndTheFileIsRenamedIn) {
  Write("IBBS.CHP", "Old Champ\r\n9\r\n9\r\nOLD BBS\r\n");
  // READER is a hard link to the old IBBS.CHP. It keeps the old text only if the new file replaces
  // the name by rename instead of being written in place.
  ASSERT_EQ(::link("IBBS.CHP", "READER"), 0);
  Write("MASTER.QD", Encode({Score("EVIL\r\nBBS", "Mal\x1b[2J\nory", 99, 3, 2)}));
  RecordLeagueChampion();
  // CR, LF and ESC each become ".", so each field stays on its own line.
  EXPECT_EQ(Read("IBBS.CHP"), "Mal.[2J.ory         \r\n99\r\n2\r\nEVIL..BBS\r\n");
  EXPECT_EQ(Read("READER"), "Old Champ\r\n9\r\n9\r\nOLD BBS\r\n");
  EXPECT_EQ(Files().size(), 3u);  // no temporary file left behind
}

}  // namespace
}  // namespace qd::test
