#include "visit/menus.h"

#include <gtest/gtest.h>

#include "door/terminal.h"
#include "league/league_file.h"
#include "league/league_records.h"
#include "scores/scores_fixture.h"

namespace qd::test {
namespace {

const std::string kClear = "\x1b[2J";

class MenusTest : public ScoresTest {
 protected:
  MenusTest() {
    line_.paced = true;
    LoadCurrent(1, {"Harbour Master", 2500});
    WritePlayers(kPlayerFile, {{"Harbour Master", 500}});
    TheVisitState().sysop_name_key = "HARBOUR MASTER";
    TheVisitState().bbs_name_key = "THE QUIET HARBOUR BBS";
    TheDoorConfig().ansi_bulletin = "QDBULL.ANS";
    TheDoorConfig().ascii_bulletin = "QDBULL.ASC";
  }
  std::string LastLogLine() const { return ReadLines("QUORR-DR.LOG", Share::kNone).back(); }
  bool SysopLinesShown() const {
    return ColumnOf(22, "* Press R To Read FeedBack *") == 25 && ColumnOf(23, "* Press K To Kill FeedBack *") == 25;
  }
};

TEST_F(MenusTest, StartMenuKeysOutsideItsSetNeitherActNorRedraw) {
  // "A" switches to mono and draws again; "x" and "9" are ignored without a
  // redraw; "1" clears the screen and returns to play.
  line_.Type("Ax91");
  EXPECT_EQ(Run(StartMenu), Outcome::kReturned);
  EXPECT_EQ(TheWriterState().display_mode, 2);
  EXPECT_EQ(Count(line_.drawn, kClear), 3u);
  for (int row = 1; row <= 23; ++row) EXPECT_EQ(Trimmed(row), "") << row;
}

TEST_F(MenusTest, ScoresFromTheStartMenuReturnThereWithFive) {
  line_.Type("2451");
  EXPECT_EQ(Run(StartMenu), Outcome::kReturned);
  // Start menu, scores menu ("4" without a league is ignored, no redraw),
  // start menu again, and the clear before play.
  EXPECT_EQ(Count(line_.drawn, kClear), 4u);
  EXPECT_EQ(Count(line_.drawn, "Done With The Scores"), 1u);
  // Opened at the end of the visit, "5" ends it normally.
  WriteBytes("QDBULL.ASC", "old");
  line_.Type("5");
  EXPECT_EQ(Run(ScoresMenu), Outcome::kEnded);
  EXPECT_EQ(LastLogLine(), "OUT: 12:00 Normal Exit");
  EXPECT_NE(FileBytes("QDBULL.ASC"), "old");
}

TEST_F(MenusTest, TwoOpensTheLeagueStandingsEvenWithoutALeague) {
  line_.Type("2");
  EXPECT_EQ(Run(ScoresMenu), Outcome::kStopped);
  EXPECT_NE(line_.drawn.find("InterBBS League Standings"), std::string::npos);
}

TEST_F(MenusTest, QuittingBeforePlayingLeavesRecordAndBulletinsAlone) {
  WriteBytes("QDBULL.ANS", "old");
  WriteBytes("QDBULL.ASC", "old");
  line_.Type("4xN4Y");
  EXPECT_EQ(Run(StartMenu), Outcome::kEnded);
  EXPECT_EQ(Count(line_.drawn, "Leave the game without playing a hand?"), 2u);
  EXPECT_EQ(LastLogLine(), "OUT: 12:00 Quit Before Playing");
  EXPECT_EQ(FileBytes("QDBULL.ANS"), "old");
  EXPECT_EQ(FileBytes("QDBULL.ASC"), "old");
  EXPECT_EQ(ReadPlayers(kPlayerFile)[0].score, MoneyFromUnits(500));
}

TEST_F(MenusTest, SysopLinesComeWithWaitingFeedbackAndGoWithK) {
  // No feedback waiting: no lines, and "R" and "K" do nothing.
  line_.Type("RK");
  EXPECT_EQ(Run(StartMenu), Outcome::kStopped);
  EXPECT_FALSE(SysopLinesShown());
  EXPECT_EQ(line_.drawn.find("FeedBack To The Sysop"), std::string::npos);

  WriteBytes(kFeedbackFile, "FeedBack from Ada On 03-20-2026\r\nHello\r\n");
  EXPECT_EQ(Run(StartMenu), Outcome::kStopped);
  EXPECT_TRUE(SysopLinesShown());

  // "R" reads the file and draws the menu again; "K" deletes it.
  line_.Type(" R K");
  EXPECT_EQ(Run(StartMenu), Outcome::kStopped);
  EXPECT_NE(line_.drawn.find("Hello"), std::string::npos);
  EXPECT_FALSE(FileExists(kFeedbackFile));
  EXPECT_FALSE(SysopLinesShown());
  EXPECT_FALSE(SysopMode());

  // Another player never sees them.
  WriteBytes(kFeedbackFile, "FeedBack from Ada On 03-20-2026\r\n");
  LoadCurrent(1, {"Ada Lovelace", 500});
  EXPECT_EQ(Run(StartMenu), Outcome::kStopped);
  EXPECT_FALSE(SysopLinesShown());
}

TEST_F(MenusTest, AHotKeyTypedAheadSurvivesTheSysopLines) {
  // The key that stops the drawing of the menu is still the choice after
  // the two sysop lines have been written.
  line_.paced = false;
  WriteBytes(kFeedbackFile, "FeedBack from Ada On 03-20-2026\r\n");
  TypeAtMenu("K");
  EXPECT_EQ(Run(StartMenu), Outcome::kStopped);
  EXPECT_FALSE(FileExists(kFeedbackFile));
}

TEST_F(MenusTest, LeavingAfterPlayPostsTheLeagueScore) {
  SetLeagueActive(true);
  // Two six-line member groups; this system is the second.
  std::string league;
  for (const char* bbs : {"Starport", " The Quiet Harbour BBS "})
    for (const std::string& line : {std::string(league.empty() ? "#1" : "#2"), std::string(bbs), std::string("Sysop"),
                                    std::string("555-0100"), std::string("Harbour Town"), std::string("-")})
      league += line + "\r\n";
  WriteBytes("LEAGUE.QD", league);
  // The node the player's lookup finds at the start of the visit.
  TheVisitState().league_node = FindLeagueNode(TheVisitState().bbs_name_key);
  struct Case {
    std::string keys;
    std::int64_t units;
  };
  for (const Case& c : {Case{"N", 2500}, Case{"Y5", 4000}}) {
    SCOPED_TRACE(c.keys);
    TheCurrentPlayerState().record.score = MoneyFromUnits(c.units);
    line_.Type(c.keys);
    EXPECT_EQ(Run(EndOfVisitPrompt), Outcome::kEnded);
    EXPECT_EQ(LastLogLine(), "OUT: 12:00 Normal Exit");
    const std::vector<LeagueScoreRecord> node = ReadLeagueScores("QD-2.DAT");
    ASSERT_EQ(node.size(), 1u);
    EXPECT_EQ(node[0].score, MoneyFromUnits(c.units));
    EXPECT_EQ(node[0].record_number, 1);
  }
}

}  // namespace
}  // namespace qd::test
