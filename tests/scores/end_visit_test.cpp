#include "scores/end_visit.h"

#include <gtest/gtest.h>

#include "door/activity_log.h"
#include "door/line_control.h"
#include "door/terminal.h"
#include "scores_fixture.h"

namespace qd::test {
namespace {

class EndVisitTest : public ScoresTest {
 protected:
  EndVisitTest() {
    Config().ansi_bulletin = "QDBULL.ANS";
    Config().ascii_bulletin = "QDBULL.ASC";
  }
  // A player who has won since the record was last written, the previous
  // visit's bulletins, and something on the screen.
  void SetUpVisit() {
    std::filesystem::remove(kPlayerFile);
    WritePlayers(kPlayerFile, {{"Ada Lovelace", 500}});
    WriteChampion(FirstRunChampionRecord(Date{2026, 3, 1}));
    LoadCurrent(1, {"Ada Lovelace", 900});
    WriteBytes("QDBULL.ANS", "old");
    WriteBytes("QDBULL.ASC", "old");
    PrintAt("marker", 10, 1, 7, 0);
  }
};

TEST_F(EndVisitTest, UpdatesOnlyForTheReasonsThatAskForIt) {
  struct Case {
    int reason;
    bool updates;
    bool clears;
  };
  const Case cases[] = {
      {kAlreadyPlayedToday, false, true}, {kQuitBeforePlaying, false, true}, {kNormalExit, true, true},
      {kNoneAnsiAborted, false, true},    {kNoToTimeAdjustment, false, true}, {kNoInputTimeOut, true, true},
      {kCarrierDropped, true, false},     {kTimeLimitExceeded, true, true},  {kForcedOffBySysop, true, true},
      {kInGameOnAnotherNode, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    SetUpVisit();
    SetLineOpen(true);
    line_.closed = false;
    EXPECT_EQ(Run([&] { EndVisit(c.reason); }), Outcome::kEnded);
    EXPECT_EQ(ReadPlayers(kPlayerFile)[0].score, MoneyFromUnits(c.updates ? 900 : 500));
    EXPECT_EQ(FileBytes("QDBULL.ANS") == "old", !c.updates);
    EXPECT_EQ(FileBytes("QDBULL.ASC") == "old", !c.updates);
    EXPECT_EQ(ColumnOf(1, "Updating Records & Bulletins....."), c.updates ? 1 : 0);
    EXPECT_EQ(ColumnOf(10, "marker"), c.clears ? 0 : 1);
    EXPECT_EQ(Trimmed(3), "Closing the Harbourside Door and Returning to The Quiet Harbour BBS...");
    EXPECT_EQ(Trimmed(5), "Please Wait...");
    const std::vector<std::string> log = ReadLines("QUORR-DR.LOG", Share::kNone);
    EXPECT_EQ(log.back(), "OUT: 12:00 " + ExitReasonText(c.reason));
    EXPECT_TRUE(line_.closed);
  }
}

TEST_F(EndVisitTest, BulletinsShowTheChampionThisVisitsSaveMade) {
  SetUpVisit();
  EXPECT_EQ(Run([] { EndVisit(kNormalExit); }), Outcome::kEnded);
  const std::vector<std::string> bulletin = ReadLines("QDBULL.ASC", Share::kNone);
  ASSERT_GE(bulletin.size(), 6u);
  EXPECT_EQ(bulletin[3], std::string(19, ' ') + "All Time Champion is Ada Lovelace with 900");
  EXPECT_EQ(bulletin[10].substr(0, 27), "   1. Ada Lovelace         ");
}

}  // namespace
}  // namespace qd::test
