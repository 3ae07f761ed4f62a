// A whole local visit through the pseudo-terminal: start menu, one hand,
// the end-of-visit prompt, the scores menu and the score card, and the
// closing procedure with the files it leaves behind.
#include <gtest/gtest.h>

#include <string>

#include "common/money.h"
#include "harness/harness.h"
#include "records/player_record.h"

namespace qd::test {
namespace {

// With one hand a day and no extra days, the draw of this single hand leads to "Game Finished."
// and then the end-of-visit scores prompt.
TEST(LocalVisitEndToEnd, PlaysAHandSeesTheScoreCardAndLeavesRecordBulletinsAndLog) {
  GameDir dir;
  Config config;
  config.hands_per_day = "1";
  config.extra_days = "0";
  dir.WriteConfig(config);
  // The fixed fake clock of noon is why the log's closing line must read "OUT: 12:00".
  Session game({.dir = dir.path(), .args = {"LOCAL"}, .term = "xterm-256color",
                .faketime = "2026-03-21 12:00:00"});
  game.Start();
  ASSERT_TRUE(game.WaitForText("* Press Any Key to continue *"));
  game.Send(" ");
  ASSERT_TRUE(game.WaitForText("V I D E O"));
  game.Send(" ");
  ASSERT_TRUE(game.WaitForText("Play Today's Hands"));
  game.Send("1");
  ASSERT_TRUE(game.WaitForText("Pays Times The Bet"));
  // Each key waits until the console has stopped receiving output. This way it is read at the
  // prompt shown, not while the screen is still being drawn.
  ASSERT_TRUE(game.console().WaitForQuiet());
  game.Send(" ");  // deal
  ASSERT_TRUE(game.WaitForText("Hold Or Discard"));
  ASSERT_TRUE(game.console().WaitForQuiet());
  game.Send(" ");  // draw
  ASSERT_TRUE(game.WaitForText("Game Finished."));
  game.Send(" ");
  ASSERT_TRUE(game.WaitForText("See the scores before"));
  game.Send("y");
  ASSERT_TRUE(game.WaitForText("Done With The Scores"));
  ASSERT_TRUE(game.console().WaitForQuiet());
  game.Send("1");
  ASSERT_TRUE(game.WaitForText("Press any key to continue..."));
  const Screen& screen = game.screen();
  // The card's positions are compared exactly, as {row, column}, so moving any of these texts on
  // the score card fails the test.
  EXPECT_EQ(screen.Find("- Quorrel Draw Score Card -"), (Position{1, 30}));
  EXPECT_EQ(screen.Find("Last Months Champion is No Champ with 0"), (Position{5, 20}));
  EXPECT_EQ(screen.Find("1. SAM SYSOP"), (Position{10, 3}));

  game.Send(" ");
  ASSERT_TRUE(game.console().WaitForQuiet());
  // Once the screen settles after the card, "5" is the menu choice this test expects to end the
  // program with status 0.
  game.Send("5");
  ASSERT_TRUE(game.WaitForExit());
  EXPECT_EQ(game.exit_code(), 0);

  // The record as saved, and the bulletins listing it with its score.
  const PlayerRecord saved = DecodePlayerRecord(dir.ReadFile(kPlayerFile));
  EXPECT_EQ(saved.hands_left, 0);
  // The bulletin shows the score as whole units, right-aligned in 13 characters from index 27. A
  // score of 250 units, for example, is ten spaces then "250".
  const std::string score = std::to_string(MoneyToUnits(saved.score));
  const std::vector<std::string> ascii = dir.ReadLines("QDBULL.ASC");
  // The ASCII bulletin is 12 lines, starting with a form feed, and its eleventh line holds the
  // first ranking. The ANSI one is 13 lines, starting with a clear screen and ending with an
  // attribute reset.
  ASSERT_EQ(ascii.size(), 12u);
  EXPECT_EQ(ascii[0], "\f");
  EXPECT_EQ(ascii[10].substr(0, 15), "   1. SAM SYSOP");
  EXPECT_EQ(ascii[10].substr(27, 13), std::string(13 - score.size(), ' ') + score);
  const std::vector<std::string> ansi = dir.ReadLines("QDBULL.ANS");
  ASSERT_EQ(ansi.size(), 13u);
  EXPECT_EQ(ansi[0], "\x1b[2J");
  EXPECT_EQ(ansi[12], "\x1b[0m");
  const std::vector<std::string> log = dir.ReadLines("QUORR-DR.LOG");
  ASSERT_FALSE(log.empty());
  // The closing procedure appends the normal-exit line last.
  EXPECT_EQ(log.back(), "OUT: 12:00 Normal Exit");
}

}  // namespace
}  // namespace qd::test
