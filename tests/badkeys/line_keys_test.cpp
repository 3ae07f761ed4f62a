// Two keys of a caller's terminal that are no prompt's keys yet must act:
// DEL erases in a line field, and Ctrl-S leaves the door's output running.
#include <gmock/gmock.h>

#include <string>

#include "badkeys_support.h"
#include "harness/harness.h"
#include "harness/start_menu.h"
#include "scores/feedback.h"

namespace qd::test {
namespace {

// A caller on a stdio line at the start menu.
class LineKeys : public testing::Test {
 protected:
  void SetUp() override {
    PrepareBadKeysDoor(dir, "GR");
    game.Start();
    ASSERT_NO_FATAL_FAILURE(PassWelcomeAndTitle(caller));
  }

  GameDir dir;
  Session game{BadKeysOptions(dir)};
  Terminal& caller = game.console();
};

// Most terminals send DEL (127) for their Backspace key. In a line field
// (the feedback lines) it erases like backspace.
TEST_F(LineKeys, DelErasesInAFeedbackLine) {
  caller.Send("F");
  ASSERT_TRUE(caller.WaitForText("FeedBack To The Sysop"));
  caller.Send("Hellp\x7fo there\r\r");
  ASSERT_TRUE(caller.WaitForText("Send FeedBack"));
  caller.Send("Y");
  ASSERT_TRUE(caller.WaitForText("Feed Back Info written."));
  caller.HangUp();
  ASSERT_TRUE(game.WaitForExit());
  const std::vector<std::string> message = dir.ReadLines(kFeedbackFile);
  ASSERT_EQ(message.size(), 2u);
  EXPECT_EQ(message[1], "Hello there");
}

// Ctrl-S (XOFF) from the caller is a key like any other on a stdio line:
// with the terminal's XON/XOFF flow control (IXON) left on, a Ctrl-S would
// stop everything the door sends, and once the output buffer is full the
// door would block in its send and no longer watch the idle or time limit.
TEST_F(LineKeys, CtrlSDoesNotStopTheDoorsOutput) {
  caller.Send("\x13" "4");
  EXPECT_TRUE(caller.WaitForText("without playing a hand", Duration(3000)));
  caller.HangUp();
  ASSERT_TRUE(game.WaitForExit());
}

}  // namespace
}  // namespace qd::test
