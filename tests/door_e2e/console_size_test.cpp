// The sysop's console on a terminal smaller than its 80 x 25 screen.
#include <gtest/gtest.h>

#include "harness/harness.h"

namespace qd::test {
namespace {

// The console says in one line that the terminal is too small, rather than
// cutting off the status line; a resize draws the screen at once, while the
// game waits for its key as before.
TEST(ConsoleSize, ASmallTerminalSaysSoAndAResizeRedrawsAtOnce) {
  GameDir dir;
  dir.WriteConfig();
  Session game({.dir = dir.path(), .args = {"LOCAL"}, .rows = 24, .cols = 80});
  game.Start();
  ASSERT_TRUE(game.WaitForText("This screen needs 80 x 25 and the terminal is 80 x 24: make it larger."));
  ASSERT_TRUE(game.WaitForQuiet());
  EXPECT_FALSE(game.screen().Contains("Press Any Key"));

  game.Resize(25, 80);
  ASSERT_TRUE(game.WaitForText("* Press Any Key to continue *"));
  ASSERT_TRUE(game.WaitForText("[F10]=BBS"));  // the status line, row 25
  EXPECT_EQ(game.screen().Find("[F10]=BBS"), (Position{25, 71}));

  game.Resize(25, 79);
  ASSERT_TRUE(game.WaitForText("the terminal is 79 x 25"));
  game.Resize(30, 100);
  ASSERT_TRUE(game.WaitForText("[F10]=BBS"));
  EXPECT_EQ(game.screen().Find("* Press Any Key to continue *"), (Position{23, 26}));
  game.Send(" ");
  ASSERT_TRUE(game.WaitForText("Back To The BBS"));
}

}  // namespace
}  // namespace qd::test
