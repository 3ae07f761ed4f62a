// Keys of a caller's terminal that are no prompt's keys yet must act: DEL
// erases in a line field, Ctrl-S leaves the door's output running, and the
// cursor keys, sent as escape sequences, are the keypad digits on the same
// keys at the menus and the table and do nothing in a line field.
#include <gmock/gmock.h>

#include <string>
#include <vector>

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

  // Types `keys` into the feedback to the sysop, sends it and hangs up:
  // the lines of the message file.
  std::vector<std::string> Feedback(const std::string& keys) {
    caller.Send("F");
    EXPECT_TRUE(caller.WaitForText("FeedBack To The Sysop"));
    caller.Send(keys);
    EXPECT_TRUE(caller.WaitForText("Send FeedBack"));
    caller.Send("Y");
    EXPECT_TRUE(caller.WaitForText("Feed Back Info written."));
    caller.HangUp();
    EXPECT_TRUE(game.WaitForExit());
    return dir.ReadLines(kFeedbackFile);
  }

  GameDir dir;
  Session game{BadKeysOptions(dir)};
  Terminal& caller = game.console();
};

// Most terminals send DEL (127) for their Backspace key. In a line field
// (the feedback lines) it erases like backspace.
TEST_F(LineKeys, DelErasesInAFeedbackLine) {
  const std::vector<std::string> message = Feedback("Hellp\x7fo there\r\r");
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

// What the caller's terminal shows: every cell with its colours (a blank
// shows no foreground), but for the table's clock rows, which may tick.
std::vector<std::string> Shown(const Screen& screen) {
  std::vector<std::string> rows;
  for (int r = 1; r <= screen.rows(); ++r) {
    std::string row;
    for (int c = 1; c <= screen.cols(); ++c) {
      const Cell cell = screen.At(r, c);
      const std::string fg = cell.ch == U' ' ? "" : std::to_string(cell.fg);
      row += std::to_string(static_cast<unsigned>(cell.ch)) + "/" + fg + "/" + std::to_string(cell.bg) +
             (cell.reverse ? "r " : " ");
    }
    rows.push_back(screen.Row(r).find("Time ") == std::string::npos ? row : "");
  }
  return rows;
}

// Sends `keys` and waits until the door has answered (or shown it will not).
std::vector<std::string> After(Terminal& caller, const std::string& keys) {
  caller.Send(keys);
  EXPECT_TRUE(caller.WaitForQuiet(Duration(700)));
  return Shown(caller.screen());
}

constexpr char kUp[] = "\x1b[A", kUpSs3[] = "\x1bOA", kPageUp[] = "\x1b[5~", kPageUpBbs[] = "\x1b[V";

// Up and Page Up were "A" (the colour key) and "5" (deal) once their bytes
// came one by one; now they are 8 and 9, which the start menu does not take.
TEST_F(LineKeys, CursorKeysAtTheStartMenuChangeNothing) {
  const std::vector<std::string> menu = Shown(caller.screen());
  for (const char* key : {kUp, kUpSs3, kPageUp, kPageUpBbs}) {
    SCOPED_TRACE(Printable(key));
    EXPECT_EQ(After(caller, key), menu);
  }
  caller.HangUp();
  ASSERT_TRUE(game.WaitForExit());
}

// At the table Up is 8 (raise the bet) and Page Up is 9 (hold or discard);
// neither deals, takes the bet or switches the display.
TEST_F(LineKeys, CursorKeysAtTheTableAreEightAndNine) {
  caller.Send("1");
  ASSERT_TRUE(caller.WaitForText("Pays Times The Bet"));
  const std::vector<std::string> bet_of_one = After(caller, "");
  const std::string bank = caller.screen().Text(8, 11, 15);
  // Page Up before the deal: 9 is no key of the bet stage.
  EXPECT_EQ(After(caller, kPageUp), bet_of_one);
  const std::vector<std::string> raised = After(caller, kUp);
  EXPECT_NE(raised, bet_of_one);
  EXPECT_EQ(After(caller, "2"), bet_of_one);
  EXPECT_EQ(After(caller, "8"), raised);
  const std::vector<std::string> raised_again = After(caller, kUpSs3);
  EXPECT_NE(raised_again, raised);
  After(caller, "2");
  EXPECT_EQ(After(caller, "8"), raised_again);
  EXPECT_EQ(caller.screen().Text(8, 11, 15), bank);

  // The deal; then Page Up discards the first card as 9 does, and again
  // holds it.
  caller.Send("2");
  caller.Send(" ");
  ASSERT_TRUE(caller.WaitForText("Hold Or Discard"));
  const std::vector<std::string> dealt = After(caller, "");
  const std::vector<std::string> toggled = After(caller, kPageUp);
  EXPECT_NE(toggled, dealt);
  EXPECT_EQ(After(caller, "9"), dealt);
  EXPECT_EQ(After(caller, kPageUpBbs), toggled);
  caller.HangUp();
  ASSERT_TRUE(game.WaitForExit());
}

// Left and Right in a feedback line once typed "[D" and "[C" into it; now
// they, and the other cursor keys, leave the line as typed.
TEST_F(LineKeys, CursorKeysLeaveAFeedbackLineAsTyped) {
  const std::vector<std::string> message = Feedback("Hel\x1b[D\x1b[Dlo\x1b[C\x1bOD there\x1b[A\x1b[5~\r\r");
  ASSERT_EQ(message.size(), 2u);
  EXPECT_EQ(message[1], "Hello there");
}

}  // namespace
}  // namespace qd::test
