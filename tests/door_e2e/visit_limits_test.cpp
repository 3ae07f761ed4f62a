// The limits of a caller's visit, run with a sped-up clock: the idle limit,
// the time the BBS granted running out at the table, and the cut of a
// multi-node visit that would run past midnight.
#include <gmock/gmock.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "harness/harness.h"
#include "stdio_door.h"

namespace qd::test {
namespace {

using testing::HasSubstr;
using testing::Not;

TEST(VisitLimits, IdleCallerIsToldAndSentBackAfterFiveMinutes) {
  GameDir dir;
  PrepareStdioDoor(dir, {}, {});
  // One real second is 40 seconds of the game's clock. The caller's last key
  // comes within the minute that starts at 10:20:01 (a start-up slowed by a
  // busy machine has a second and a half), so five minutes of silence end
  // the visit at 10:25 and a limit a minute off would show.
  Session game(StdioOptions(dir, "@2024-03-15 10:20:01 x40"));
  game.Start();
  Terminal& caller = game.console();
  ASSERT_NO_FATAL_FAILURE(PassWelcomeAndTitle(caller));
  const size_t idle_from = caller.received().size();
  // Cleared, then the notice in white with the 5 in red, the background
  // left black. The closing screen follows at once: the notice is the
  // screen between the two clears.
  ASSERT_TRUE(caller.WaitForBytes("No input in ", idle_from, Duration(20000)));
  ASSERT_TRUE(game.WaitForExit());
  const std::string clear = "\x1b[2J";
  const std::string& received = caller.received();
  const size_t notice_at = received.find(clear, idle_from);
  const size_t closing_at = received.find(clear, notice_at + clear.size());
  ASSERT_NE(closing_at, std::string::npos);
  Screen notice(Charset::Cp437);
  notice.Feed(received.substr(notice_at, closing_at - notice_at));
  EXPECT_EQ(notice.Row(1), "No input in 5 minutes!") << notice.Dump();
  for (int col = 1; col <= 22; ++col) {
    EXPECT_EQ(notice.At(1, col).bg, 0) << col;
    if (notice.At(1, col).ch != U' ') {
      EXPECT_EQ(notice.At(1, col).fg, col == 13 ? 4 : 15) << col;
    }
  }
  EXPECT_EQ(game.exit_code(), 0);

  EXPECT_EQ(dir.ReadLines("QUORR-DR.LOG"),
            (std::vector<std::string>{std::string(58, '='), "IN: JOE CALLER 10:20 03-15-2024 38400 Color",
                                      "OUT: 10:25 No-Input Time-Out"}));
  // The time-out is one of the endings that save the caller's record.
  EXPECT_THAT(dir.ReadFile("QUORR-DR.DAT"), HasSubstr("JOE CALLER"));
}

TEST(VisitLimits, OneMinuteGrantedWarnsAtTheTableWithoutBellsThenEndsTheVisit) {
  GameDir dir;
  PrepareStdioDoor(dir, {}, {.minutes = "1"});
  // Ten seconds of the game's clock a real second: the 55 seconds the
  // visit gets pass in under six.
  Session game(StdioOptions(dir, "@2024-03-15 10:20:00 x10"));
  game.Start();
  Terminal& caller = game.console();
  ASSERT_NO_FATAL_FAILURE(PassWelcomeAndTitle(caller));
  caller.Send("1");
  // Under four minutes left with the table on screen: the warning, with
  // the minutes and the message but none of its three bells sent, light
  // red, white and cyan on black; then the prompt's 29 columns blank on
  // brown again.
  ASSERT_TRUE(caller.WaitForScreen(
      [](const Screen& s) {
        const auto colours = [&s](int from, int to, int fg) {
          for (int col = from; col <= to; ++col)
            if (s.At(23, col).bg != 0 || (s.At(23, col).ch != U' ' && s.At(23, col).fg != fg)) return false;
          return true;
        };
        return s.Text(23, 43, 29) == "Warning ! 0 Minutes Remaining" && colours(43, 52, 12) && colours(53, 53, 15) &&
               colours(54, 71, 3);
      },
      "the time warning"));
  ASSERT_TRUE(caller.WaitForScreen(
      [](const Screen& s) {
        for (int col = 43; col <= 71; ++col)
          if (s.At(23, col).ch != U' ' || s.At(23, col).bg != 6) return false;
        return true;
      },
      "the warning erased on brown"));
  ASSERT_TRUE(caller.WaitForBytes("Your time for this call is used up.", 0, Duration(15000)));
  ASSERT_TRUE(game.WaitForExit());
  EXPECT_EQ(game.exit_code(), 0);
  EXPECT_THAT(caller.received(), Not(HasSubstr("\a")));

  const std::vector<std::string> log = dir.ReadLines("QUORR-DR.LOG");
  ASSERT_EQ(log.size(), 3u);
  EXPECT_THAT(log[2], HasSubstr(" Time Limit Exceeded"));
  EXPECT_THAT(dir.ReadFile("QUORR-DR.DAT"), HasSubstr("JOE CALLER"));
}

// Time that runs out while the caller is still at the welcome screen ends
// the visit at the game's first refresh, not a minute later.
TEST(VisitLimits, TimeRunOutDuringTheStartUpEndsTheVisitAtTheGamesFirstRefresh) {
  GameDir dir;
  PrepareStdioDoor(dir, {}, {.minutes = "1"});
  Session game(StdioOptions(dir, "@2024-03-15 10:20:00 x20"));
  game.Start();
  Terminal& caller = game.console();
  ASSERT_TRUE(caller.WaitForText("Press Any Key"));
  ASSERT_TRUE(caller.WaitForQuiet());
  // The caller lingers at the welcome screen until the 55 seconds are
  // gone. The clock's refresh at that moment changes nothing the caller
  // sees, so nothing arrives to wait for: the game's clock runs 20 times
  // as fast as the real one, and 4 real seconds are 80 of the game's.
  std::this_thread::sleep_for(std::chrono::seconds(4));
  const size_t game_at = caller.received().size();
  caller.Send(" ");
  ASSERT_TRUE(caller.WaitForText("TITLE"));
  ASSERT_TRUE(caller.WaitForQuiet(Duration(100)));
  caller.Send(" ");
  // The start menu's first pass of its input loop ends the visit, before
  // the caller's choice is read (the closing screen may follow the menu
  // too fast to be seen on the screen: the bytes tell). The choice is
  // typed once the menu is all drawn, as a key typed during the drawing is
  // a hot key taken before the loop begins; by then the visit may be over
  // already. A game that waited for the next minute would still be at the
  // menu and take the key.
  ASSERT_TRUE(caller.WaitForBytes("Press the key of your choice", game_at));
  ASSERT_TRUE(caller.WaitForQuiet(Duration(200)));
  if (game.running() && !caller.closed()) caller.Send("2");
  ASSERT_TRUE(caller.WaitForBytes("Your time for this call is used up.", game_at, Duration(10000)));
  ASSERT_TRUE(game.WaitForExit());
  EXPECT_THAT(caller.received().substr(game_at), Not(HasSubstr("Done With The Scores")));
  EXPECT_THAT(dir.ReadLines("QUORR-DR.LOG").back(), HasSubstr(" Time Limit Exceeded"));
}

// A drop file that grants no time, or less than none, ends the visit at the
// game's first refresh, and the sysop's status line shows the minutes left
// as -1 from the start.
TEST(VisitLimits, NoMinutesGrantedEndsTheVisitAtTheFirstRefresh) {
  for (const char* minutes : {"0", "-7"}) {
    SCOPED_TRACE(minutes);
    GameDir dir;
    Session game({.dir = dir.path(), .faketime = "@2024-03-15 10:20:00"});
    Terminal& caller = game.AddPty();
    PrepareDoor(dir, {.port = caller.device()}, {.port = "COM1:", .minutes = minutes});
    game.Start();
    ASSERT_TRUE(caller.WaitForText("Press Any Key"));
    ASSERT_TRUE(game.WaitForScreen([](const Screen& s) { return s.Text(24, 77, 3) == "-1 "; },
                                   "the minutes left on the status line"));
    caller.Send(" ");
    ASSERT_TRUE(caller.WaitForText("TITLE"));
    ASSERT_TRUE(caller.WaitForQuiet(Duration(100)));
    caller.Send(" ");
    // The start menu may go by too fast to be seen: the closing screen tells.
    ASSERT_TRUE(caller.WaitForBytes("Your time for this call is used up.", 0, Duration(5000)));
    ASSERT_TRUE(game.WaitForExit());
    EXPECT_EQ(game.exit_code(), 0);
    EXPECT_EQ(dir.ReadLines("QUORR-DR.LOG").back(), "OUT: 10:20 Time Limit Exceeded");
  }
}

// After writing the time displays at rows 11 and 12 the caller's cursor goes
// back to where the game left it.
TEST(VisitLimits, TimeDisplaysAtTheTableGiveTheCallerTheCursorBack) {
  GameDir dir;
  PrepareStdioDoor(dir, {}, {});
  // A minute of the game's clock every two real seconds.
  Session game(StdioOptions(dir, "@2024-03-15 10:20:00 x30"));
  game.Start();
  Terminal& caller = game.console();
  ASSERT_NO_FATAL_FAILURE(PassWelcomeAndTitle(caller));
  caller.Send("1");
  ASSERT_TRUE(caller.WaitForText("Pays Times The Bet"));
  ASSERT_TRUE(caller.WaitForQuiet());
  const Position before = caller.screen().Cursor();
  // The table is drawn and waits for a key away from the time displays.
  EXPECT_NE(before.row, 11);
  EXPECT_NE(before.row, 12);
  // The next minute: the time displays change.
  const std::string times = caller.screen().Row(11) + "\n" + caller.screen().Row(12);
  ASSERT_TRUE(caller.WaitForScreen([&](const Screen& s) { return s.Row(11) + "\n" + s.Row(12) != times; },
                                   "the time displays written again", Duration(5000)));
  ASSERT_TRUE(caller.WaitForQuiet());
  EXPECT_EQ(caller.screen().Cursor(), before);
  caller.HangUp();
  ASSERT_TRUE(game.WaitForExit());
}

// Multi-node operation, 30 minutes granted at 23:50: the visit is cut to
// end five seconds before midnight, and the caller is asked first.
class MidnightCut : public testing::Test {
 protected:
  void StartAtTenToMidnight() {
    Config config;
    config.multi_node = "Y";
    PrepareStdioDoor(dir_, config, {.minutes = "30"});
    game_ = std::make_unique<Session>(StdioOptions(dir_, "@2024-03-15 23:50:00"));
    game_->Start();
    ASSERT_TRUE(caller().WaitForText("Play anyway?"));
    ASSERT_TRUE(caller().WaitForQuiet());
    // The question comes over the welcome screen instead of the
    // press-any-key line.
    EXPECT_TRUE(caller().screen().Contains("Quorrel Draw"));
    EXPECT_TRUE(caller().screen().Contains("your time has been cut to 10 minutes."));
    EXPECT_FALSE(caller().screen().Contains("Press Any Key"));
  }
  Terminal& caller() { return game_->console(); }

  GameDir dir_;
  std::unique_ptr<Session> game_;
};

TEST_F(MidnightCut, NoEndsTheVisit) {
  ASSERT_NO_FATAL_FAILURE(StartAtTenToMidnight());
  caller().Send("x");  // not an answer
  caller().Send("n");
  ASSERT_TRUE(game_->WaitForExit());
  EXPECT_EQ(game_->exit_code(), 0);
  EXPECT_EQ(dir_.ReadLines("QUORR-DR.LOG"),
            (std::vector<std::string>{std::string(58, '='), "IN: JOE CALLER 23:50 03-15-2024 38400 Color",
                                      "OUT: 23:50 Selected No, To Time Adjustment"}));
}

TEST_F(MidnightCut, YesGoesOnWithTheShortenedTime) {
  ASSERT_NO_FATAL_FAILURE(StartAtTenToMidnight());
  caller().Send("y");
  ASSERT_NO_FATAL_FAILURE(PassTitle(caller()));
  caller().Send("1");
  ASSERT_TRUE(caller().WaitForText("Pays Times The Bet"));
  ASSERT_TRUE(caller().WaitForQuiet());
  // 595 seconds left: 9 whole minutes, where 30 were granted.
  EXPECT_EQ(caller().screen().Text(12, 15, 3), "9  ");
  caller().HangUp();
  ASSERT_TRUE(game_->WaitForExit());
  EXPECT_THAT(dir_.ReadLines("QUORR-DR.LOG").back(), HasSubstr(" Carrier Dropped"));
}

}  // namespace
}  // namespace qd::test
