// The sysop at the console while a caller plays on a serial-like device:
// F10 sends the caller back to the BBS and keeps what the visit played. Its
// notice stands in a box over the table and stays to be read before the
// closing screen replaces it.
#include <gmock/gmock.h>
#include <signal.h>

#include <string>

#include "common/money.h"
#include "harness/harness.h"
#include "picture.h"
#include "records/player_record.h"
#include "stdio_door.h"

namespace qd::test {
namespace {

using testing::HasSubstr;

// The box of F10's notice on rows 10 to 14, columns 20 to 60.
const std::string kNoticeBox[] = {
    "╔═╡ Back To The BBS ╞═══════════════════╗",
    "║                                       ║",
    "║   * Sysop Forcing You Back To BBS *   ║",
    "║                                       ║",
    "╚═══════════════════════════════════════╝",
};

TEST(SysopKeys, F10SendsTheCallerBackAndSavesTheHandBegun) {
  GameDir dir;
  // The game's clock runs at a quarter of the real speed: the notice's two
  // seconds last eight, long enough to look at it without a race.
  Session game({.dir = dir.path(), .faketime = "@2024-03-15 10:20:00 x0.25"});
  Terminal& caller = game.AddPty();
  PrepareDoor(dir, {.port = caller.device()}, {.port = "COM1:"});
  game.Start();
  ASSERT_NO_FATAL_FAILURE(PassWelcomeAndTitle(caller));
  // The deal: the hand is counted and the bet taken.
  ASSERT_NO_FATAL_FAILURE(DealOneHand(caller));

  const Picture table(caller.screen());

  game.SendKey(Key::F10);
  ASSERT_TRUE(caller.WaitForText("* Sysop Forcing You Back To BBS *"));
  ASSERT_TRUE(caller.WaitForQuiet(Duration(1000)));
  EXPECT_TRUE(game.running()) << "the notice was replaced at once";
  const Picture shown(caller.screen());
  for (int row = 1; row <= 23; ++row) {
    if (row < 10 || row > 14) {
      EXPECT_EQ(shown.Row(row), table.Row(row)) << "row " << row;
      continue;
    }
    EXPECT_EQ(shown.Text(row, 1, 19), table.Text(row, 1, 19)) << "row " << row;
    EXPECT_EQ(shown.Text(row, 20, 41), kNoticeBox[row - 10]) << "row " << row;
    EXPECT_EQ(shown.Text(row, 61, 20), table.Text(row, 61, 20)) << "row " << row;
  }
  ASSERT_TRUE(caller.WaitForText("Please Wait...", Duration(30000)));
  ASSERT_TRUE(game.WaitForExit());
  EXPECT_EQ(game.exit_code(), 0);
  EXPECT_EQ(dir.ReadLines("QUORR-DR.LOG").back(), "OUT: 10:20 Forced Off By Sysop");
  ASSERT_NO_FATAL_FAILURE(ExpectOneLostHandSaved(dir));
  EXPECT_EQ(DecodePlayerRecord(dir.ReadFile("QUORR-DR.DAT")).hands_left, 9);
  EXPECT_THAT(dir.ReadFile("QDBULL.ASC"), HasSubstr("JOE CALLER"));
}

// F2 that leaves the caller under four minutes shows the warning on the
// caller's table at once: no key and no change of the minute is needed. A
// key the caller typed before a warning is shown is not taken by the
// warning's pause: the Space still draws.
TEST(SysopKeys, F2UnderFourMinutesWarnsAtOnceAndKeepsAKeyTypedBefore) {
  GameDir dir;
  Session game({.dir = dir.path()});
  Terminal& caller = game.AddPty();
  // Five minutes granted: 4 minutes left at the table, the next change of
  // the minute almost a minute away.
  PrepareDoor(dir, {.port = caller.device()}, {.port = "COM1:", .minutes = "5"});
  game.Start();
  ASSERT_NO_FATAL_FAILURE(PassWelcomeAndTitle(caller));
  ASSERT_NO_FATAL_FAILURE(DealOneHand(caller));
  ASSERT_TRUE(caller.screen().Contains("Time Left: 4")) << caller.screen().Dump();
  ASSERT_FALSE(caller.screen().Contains("Warning !"));

  game.SendKey(Key::F2);
  ASSERT_TRUE(caller.WaitForText("Warning ! 3 Minutes Remaining"));
  // The pause ends by itself and the warning goes.
  ASSERT_TRUE(caller.WaitForScreen([](const Screen& s) { return !s.Contains("Warning !"); }, "the warning gone"));
  ASSERT_TRUE(caller.screen().Contains("Hold Or Discard"));

  // F2 and the caller's Space arrive together, while the door is held: the
  // door acts on F2 first, so the warning comes before the Space is read.
  game.Kill(SIGSTOP);
  game.SendKey(Key::F2);
  caller.Send(" ");
  ASSERT_TRUE(game.console().WaitForInputQueued(KeyBytes(Key::F2, game.console().term()).size()));
  ASSERT_TRUE(caller.WaitForInputQueued(1));
  game.Kill(SIGCONT);
  ASSERT_TRUE(caller.WaitForText("Warning ! 2 Minutes Remaining"));
  ASSERT_TRUE(caller.WaitForText("Lower/Raise Bet"));
  EXPECT_FALSE(caller.screen().Contains("Hold Or Discard")) << caller.screen().Dump();
}

}  // namespace
}  // namespace qd::test
