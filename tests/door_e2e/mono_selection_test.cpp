// A caller without colour (mono) sees which bet and which card are chosen:
// mono shows every colour as grey or white on black, so the chosen ones are
// drawn reversed, black on light grey, and the others are not.
#include <gtest/gtest.h>

#include <string>

#include "harness/harness.h"
#include "stdio_door.h"

namespace qd::test {
namespace {

bool Reversed(const Screen& screen, int row, int col, int length) {
  for (int c = col; c < col + length; ++c)
    if (screen.At(row, c).fg != 0 || screen.At(row, c).bg != 7) return false;
  return true;
}

bool OnBlack(const Screen& screen, int row, int col, int length) {
  for (int c = col; c < col + length; ++c)
    if (screen.At(row, c).bg != 0 || screen.At(row, c).fg == 0) return false;
  return true;
}

// Bets 1, 5, 10, 50 and 100 stand at row 9 from columns 11, 14, 17, 21
// and 25; the hold labels at row 8 from columns 42, 48, 54, 60 and 66.
struct Shown {
  int column;
  int length;
};
constexpr Shown kBets[] = {{11, 1}, {14, 1}, {17, 2}, {21, 2}, {25, 3}};
constexpr int kLabelColumns[] = {42, 48, 54, 60, 66};

// Only the bet `chosen` (0-4) is reversed.
testing::AssertionResult BetChosen(const Screen& screen, int chosen) {
  for (int i = 0; i < 5; ++i) {
    const bool reversed = Reversed(screen, 9, kBets[i].column, kBets[i].length);
    const bool plain = OnBlack(screen, 9, kBets[i].column, kBets[i].length);
    if (i == chosen ? !reversed : !plain)
      return testing::AssertionFailure() << "bet " << i + 1 << " of 5 is " << (reversed ? "" : "not ")
                                         << "reversed\n" << screen.Dump();
  }
  return testing::AssertionSuccess();
}

// Only the label of card `chosen` (1-5) is reversed; `label` is its text.
testing::AssertionResult CardChosen(const Screen& screen, int chosen, const std::string& label) {
  for (int card = 1; card <= 5; ++card) {
    const int col = kLabelColumns[card - 1];
    const bool reversed = Reversed(screen, 8, col, 4);
    if (card == chosen ? !reversed || screen.Text(8, col, 4) != label : reversed || !OnBlack(screen, 8, col, 4))
      return testing::AssertionFailure() << "the label of card " << card << " is " << (reversed ? "" : "not ")
                                         << "reversed\n" << screen.Dump();
  }
  return testing::AssertionSuccess();
}

TEST(MonoSelection, TheChosenBetAndCardAreReversed) {
  GameDir dir;
  PrepareStdioDoor(dir, {}, {.emulation = "NG"});
  Session game(StdioOptions(dir, "@2024-03-15 10:20:00"));
  game.Start();
  Terminal& caller = game.console();
  ASSERT_TRUE(caller.WaitForText("How shall we draw?"));
  ASSERT_TRUE(caller.WaitForQuiet());
  caller.Send("M");
  ASSERT_NO_FATAL_FAILURE(PassTitle(caller));
  caller.Send("1");
  ASSERT_TRUE(caller.WaitForText("Pays Times The Bet"));
  ASSERT_TRUE(caller.WaitForQuiet());
  EXPECT_TRUE(BetChosen(caller.screen(), 0));

  for (int step : {1, 2}) {  // "8" raises the bet to 5, then to 10
    caller.Send("8");
    ASSERT_TRUE(caller.WaitForQuiet());
    EXPECT_TRUE(BetChosen(caller.screen(), step));
  }

  caller.Send(" ");  // the deal: card 1 is chosen
  ASSERT_TRUE(caller.WaitForText("Hold Or Discard"));
  ASSERT_TRUE(caller.WaitForQuiet());
  EXPECT_TRUE(CardChosen(caller.screen(), 1, "HOLD"));
  EXPECT_TRUE(BetChosen(caller.screen(), 2));
  caller.Send("6");
  ASSERT_TRUE(caller.WaitForQuiet());
  EXPECT_TRUE(CardChosen(caller.screen(), 2, "HOLD"));
  caller.Send("7");  // discard card 2: its label changes and stays chosen
  ASSERT_TRUE(caller.WaitForText("DISC"));
  ASSERT_TRUE(caller.WaitForQuiet());
  EXPECT_TRUE(CardChosen(caller.screen(), 2, "DISC"));
  caller.Send("4");
  ASSERT_TRUE(caller.WaitForQuiet());
  EXPECT_TRUE(CardChosen(caller.screen(), 1, "HOLD"));

  // To colour and back: the hand drawn again in mono shows the same choice.
  for (int i = 0; i < 2; ++i) {
    caller.Send("A");
    ASSERT_TRUE(caller.WaitForQuiet());
  }
  EXPECT_TRUE(CardChosen(caller.screen(), 1, "HOLD"));
  EXPECT_EQ(caller.screen().Text(8, 48, 4), "DISC");
  EXPECT_TRUE(BetChosen(caller.screen(), 2));

  caller.HangUp();
  ASSERT_TRUE(game.WaitForExit());
}

}  // namespace
}  // namespace qd::test
