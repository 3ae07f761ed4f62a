// The question about the scores at the end of a visit covers exactly what
// it replaces: over the table it hides "Game Finished." and its "Press Any
// Key..." whole and leaves the rest of the table as it was; below the
// calendar it leaves the calendar's frame whole, and the make-up question
// and the calendar's help line are gone. The closing "Please Wait..." ends
// its line for the BBS's next text.
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "harness/harness.h"
#include "picture.h"
#include "stdio_door.h"

namespace qd::test {
namespace {

using testing::HasSubstr;

// The clock stands still: nothing the clock draws changes between the two
// pictures compared.
constexpr char kStillClock[] = "2024-03-15 10:20:00";

// Screen 41 on rows 20 to 23, columns 2 to 37.
const std::string kScoresBox[] = {
    "╔═╡ Thanks For Playing ╞═══════════╗",
    "║ See the scores before you leave? ║",
    "║           [Y]es  [N]o            ║",
    "╚══════════════════════════════════╝",
};

// A caller with one hand a day, `extra_days` extra days, on the 15th with
// days 1 to 14 to make up: plays the hand and stops at "Game Finished.".
void PlayTheDaysHand(Terminal& caller) {
  ASSERT_NO_FATAL_FAILURE(PassWelcomeAndTitle(caller));
  ASSERT_NO_FATAL_FAILURE(PlayOneHand(caller));
  ASSERT_TRUE(caller.WaitForText("Game Finished."));
}

// Ends at the question and leaves with "N": the closing lines, the last
// one ended.
void LeaveAtTheQuestion(Session& game) {
  Terminal& caller = game.console();
  caller.Send("n");
  ASSERT_TRUE(game.WaitForExit());
  EXPECT_EQ(game.exit_code(), 0);
  EXPECT_THAT(caller.received(), HasSubstr("Please Wait...\r\n"));
  EXPECT_EQ(caller.screen().Cursor(), (Position{6, 1}));
}

TEST(ClosingScreens, TheScoresQuestionOverTheTableHidesGameFinishedWhole) {
  GameDir dir;
  PrepareStdioDoor(dir, {.hands_per_day = "1", .extra_days = "0"}, {});
  Session game(StdioOptions(dir, kStillClock));
  game.Start();
  Terminal& caller = game.console();
  ASSERT_NO_FATAL_FAILURE(PlayTheDaysHand(caller));
  const Picture table(caller.screen());

  caller.Send(" ");
  ASSERT_TRUE(caller.WaitForText("Thanks For Playing"));
  ASSERT_TRUE(caller.WaitForQuiet());
  const Picture shown(caller.screen());
  for (int row = 1; row <= 19; ++row) EXPECT_EQ(shown.Row(row), table.Row(row)) << "row " << row;
  for (int row = 20; row <= 23; ++row) {
    EXPECT_EQ(shown.Text(row, 1, 1), " ") << "row " << row;
    EXPECT_EQ(shown.Text(row, 2, 36), kScoresBox[row - 20]) << "row " << row;
    EXPECT_EQ(shown.Text(row, 38, 43), table.Text(row, 38, 43)) << "row " << row;
  }
  EXPECT_FALSE(caller.screen().Contains("Game Finished")) << caller.screen().Dump();
  EXPECT_FALSE(caller.screen().Contains("Press Any Key")) << caller.screen().Dump();
  ASSERT_NO_FATAL_FAILURE(LeaveAtTheQuestion(game));
}

TEST(ClosingScreens, TheScoresQuestionBelowTheCalendarLeavesItsFrameWhole) {
  struct Way {
    const char* what;
    std::vector<std::string> keys;
  };
  const Way ways[] = {
      {"no to the make-up days", {"n"}},
      {"no day number", {"y", "\r"}},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.what);
    GameDir dir;
    PrepareStdioDoor(dir, {.hands_per_day = "1", .extra_days = "2"}, {});
    Session game(StdioOptions(dir, kStillClock));
    game.Start();
    Terminal& caller = game.console();
    ASSERT_NO_FATAL_FAILURE(PlayTheDaysHand(caller));
    caller.Send(" ");
    ASSERT_TRUE(caller.WaitForText("Make-Up Missed Days?"));
    ASSERT_TRUE(caller.WaitForQuiet());
    const Picture calendar(caller.screen());

    for (const std::string& key : way.keys) {
      caller.Send(key);
      ASSERT_TRUE(caller.WaitForQuiet());
    }
    ASSERT_TRUE(caller.WaitForText("Thanks For Playing"));
    ASSERT_TRUE(caller.WaitForQuiet());
    const Picture shown(caller.screen());
    for (int row = 1; row <= 19; ++row) {
      if (row == 18) continue;
      EXPECT_EQ(shown.Row(row), calendar.Row(row)) << "row " << row;
    }
    // Row 18 is the calendar's empty frame row again.
    EXPECT_EQ(shown.Row(18), std::string(14, ' ') + "║   ║" + std::string(41, ' ') + "║   ║" + std::string(15, ' '));
    for (int row = 20; row <= 23; ++row) {
      EXPECT_EQ(shown.Text(row, 1, 1), " ") << "row " << row;
      EXPECT_EQ(shown.Text(row, 2, 36), kScoresBox[row - 20]) << "row " << row;
      EXPECT_EQ(shown.Text(row, 38, 43), std::string(43, ' ')) << "row " << row;
    }
    ASSERT_NO_FATAL_FAILURE(LeaveAtTheQuestion(game));
  }
}

}  // namespace
}  // namespace qd::test
