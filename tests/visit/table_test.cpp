// The table in the visit: hand after hand, the day's end and the money's
// end, redraws, the bankrupt carry-over, the graphics switch in the hold
// stage, the quit prompt and the time warning.
#include "visit/table.h"

#include <gtest/gtest.h>

#include <string>

#include "door/hooks.h"
#include "door/terminal.h"
#include "door/visit_clock.h"
#include "poker/deck.h"
#include "poker/hand_play.h"
#include "poker/random.h"
#include "poker/table_fixture.h"
#include "records/player_file.h"
#include "records/visit_state.h"
#include "visit/table_keys.h"

namespace qd::test {
namespace {

// How a run of the table ended in a test.
struct LeftTable {
  std::string way;
};

class VisitTableTest : public TableTest {
 protected:
  VisitTableTest() {
    // This seed deals JS AD 5D 7C JD (then 8D TS 2D 3D 7H) for the first
    // hand, 4D ** TH 2C 6S for the second, AH QD 2C 5H AD for the third.
    SeedRandom(45296.99999);
    VisitState& visit = TheVisitState();
    visit.hands_per_day = 10;
    visit.today = 21;
    visit.day_in_play = 21;
    PlayerRecord& r = Record();
    r.score = MoneyFromUnits(500);
    r.days_played = 3;
    r.hands_left = 10;
    r.hands_played = 0;
    hooks_.end_of_play = [] { throw LeftTable{"end of play"}; };
    hooks_.end_of_visit_prompt = [] { throw LeftTable{"end of visit"}; };
    hooks_.leave_feedback = [this] { ++feedback_calls_; };
  }

  static PlayerRecord& Record() { return TheCurrentPlayerState().record; }

  // Runs the table until it is left; returns the way out.
  std::string RunTable() {
    try {
      SetUpTable(hooks_);
    } catch (const LeftTable& left) {
      return left.way;
    }
  }

  // How often the board was drawn: each draw clears the caller's screen.
  int BoardsDrawn() const {
    int n = 0;
    const std::string clear = "\x1b[2J";
    for (std::size_t at = Sent().find(clear); at != std::string::npos; at = Sent().find(clear, at + 1)) ++n;
    return n;
  }

  bool WasSent(const std::string& text) const { return Sent().find(text) != std::string::npos; }

  // What the table calls on its way out: each way throws, so the test sees it.
  TableHooks hooks_;
  int feedback_calls_ = 0;
};

TEST_F(VisitTableTest, PaidHandsGoOnWithoutRedrawingUntilTheDayIsUsed) {
  TheVisitState().hands_per_day = 2;
  Record().hands_left = 2;
  // Two hands held whole, then the key after "Game Finished."
  Keys({" ", " ", " ", " ", "X"});
  EXPECT_EQ(RunTable(), "end of play");

  EXPECT_EQ(Record().hands_played, 2);
  EXPECT_EQ(Record().hands_left, 0);
  // A pair of Jacks pays 2 for 1; Ten High loses 1.
  EXPECT_EQ(Record().score, MoneyFromUnits(500));
  EXPECT_EQ(BoardsDrawn(), 1);
  EXPECT_EQ(Text(4, 15, 11), "March 21st ");
  EXPECT_EQ(Foreground(4, 15), 15);
  EXPECT_EQ(Text(5, 17, 2), "3 ");
  EXPECT_EQ(Text(6, 17, 8), "02 OF 02");
  EXPECT_EQ(Text(20, 6, 31), "Game Finished. Press Any Key...");
  EXPECT_EQ(Foreground(20, 6), 12);
  EXPECT_EQ(CardShown(1), Face("4D"));
  EXPECT_EQ(CardShown(2), "JOKER");
  EXPECT_EQ(Text(1, 51, 8), "Ten High");
  EXPECT_TRUE(TheVisitClock().table_on_screen);
}

TEST_F(VisitTableTest, AnExtraDayStartsANewTableWithTheFirstBet) {
  Record().hands_left = 1;
  int offers = 0;
  hooks_.end_of_play = [&offers] {
    if (++offers == 2) throw LeftTable{"end of play"};
    PlayerRecord& r = TheCurrentPlayerState().record;
    r.hands_left = 1;
    r.hands_played = 0;
    ++r.days_played;
    TheVisitState().day_in_play = 5;
  };
  // Bet 5 on the first hand; the new table goes back to a bet of 1.
  Keys({"8", " ", " ", "X", " ", " ", "X"});
  EXPECT_EQ(RunTable(), "end of play");

  EXPECT_EQ(offers, 2);
  EXPECT_EQ(BoardsDrawn(), 2);
  EXPECT_EQ(Text(4, 15, 10), "March 5th ");
  EXPECT_EQ(Text(5, 17, 1), "4");
  // The hand counted before the offer shuffled a deck that was never
  // played; the new table's hand is the third deck.
  EXPECT_EQ(CardShown(1), Face("AH"));
  EXPECT_EQ(CardShown(5), Face("AD"));
  // 500 - 5 + 10 (Jacks), then - 1 + 2 (Aces).
  EXPECT_EQ(Record().score, MoneyFromUnits(506));
  EXPECT_EQ(TheTableState().bet_amount, 1);
}

TEST_F(VisitTableTest, ABankruptPlayerIsGivenFiveHundredAgain) {
  Record().score = 0;
  // "" is the key the carry-over's pause throws away.
  Keys({"", " ", " ", "Q", "Y"});
  EXPECT_EQ(RunTable(), "end of visit");

  EXPECT_TRUE(WasSent("You "));
  EXPECT_TRUE(WasSent("Bankrupted "));
  EXPECT_TRUE(WasSent("Last Time"));
  EXPECT_TRUE(WasSent("You Will Be Given "));
  EXPECT_TRUE(WasSent("500 "));
  EXPECT_TRUE(WasSent("Today."));
  for (int row = 19; row <= 23; ++row) EXPECT_EQ(Text(row, 1, 32), std::string(32, ' ')) << row;
  EXPECT_EQ(Record().score, MoneyFromUnits(501));
  // Two hands counted, the one quit given back.
  EXPECT_EQ(Record().hands_left, 9);
  EXPECT_EQ(Record().hands_played, 2);
}

TEST_F(VisitTableTest, LosingTheLastMoneyEndsThePlay) {
  Record().score = MoneyFromUnits(1);
  // Discard all five: 8D TS 2D 3D 7H is Ten High.
  Keys({" ", "7", "6", "7", "6", "7", "6", "7", "6", "7", " ", "X"});
  EXPECT_EQ(RunTable(), "end of visit");

  EXPECT_EQ(Record().score, 0);
  EXPECT_EQ(Record().hands_left, 0);
  EXPECT_EQ(Record().hands_played, 1);
  EXPECT_EQ(Text(1, 51, 8), "Ten High");
  EXPECT_EQ(Text(20, 8, 14), "Game Finished.");
  EXPECT_EQ(Text(21, 6, 19), " You've Bankrupted!");
  EXPECT_EQ(Foreground(21, 7), 14);
  EXPECT_EQ(Text(22, 7, 17), " Press Any Key...");
  EXPECT_FALSE(WasSent("You Will Be Given "));
}

TEST_F(VisitTableTest, RedrawsKeepTheDeckTheBetAndTheCount) {
  Record().hands_left = 1;
  // Bet 5, then a redraw, feedback and the colour switch, each of which
  // draws the board again before the same hand is dealt.
  Keys({"8", "R", "F", "A", " ", " ", "X"});
  EXPECT_EQ(RunTable(), "end of play");

  EXPECT_EQ(BoardsDrawn(), 4);
  EXPECT_EQ(feedback_calls_, 1);
  EXPECT_EQ(Record().hands_played, 1);
  EXPECT_EQ(CardShown(1), Face("JS"));
  EXPECT_EQ(CardShown(2), Face("AD"));
  EXPECT_EQ(CardShown(5), Face("JD"));
  // Mono now: the diamonds are dealt in black.
  EXPECT_EQ(TheWriterState().display_mode, 2);
  EXPECT_EQ(Foreground(4, CardColumn(2)), 0);
  EXPECT_EQ(Text(9, 13, 2), " 5");
  // Mono shows the selected bet reversed, black on light grey.
  EXPECT_EQ(Foreground(9, 14), 0);
  EXPECT_EQ(Background(9, 14), 7);
  EXPECT_EQ(Record().score, MoneyFromUnits(505));
}

// "A" in the hold stage switches the colours and draws the hand again as
// it stands: the bet is not taken again, the hand is not counted again and
// the bankrupt carry-over does not come.
TEST_F(VisitTableTest, ColourSwitchInTheHoldStageKeepsTheHand) {
  Record().score = MoneyFromUnits(100);
  // Bet 100 takes the whole bank; discard card 2 (AD), switch, draw: card
  // 2 becomes 8D and the pair of Jacks pays 200. Then quit the next hand.
  Keys({"2", " ", "6", "7", "A", " ", "Q", "Y"});
  EXPECT_EQ(RunTable(), "end of visit");

  EXPECT_EQ(Record().score, MoneyFromUnits(200));
  EXPECT_EQ(Record().hands_played, 2);
  EXPECT_EQ(Record().hands_left, 9);
  EXPECT_FALSE(WasSent("You Will Be Given "));
  EXPECT_EQ(BoardsDrawn(), 2);
  EXPECT_EQ(TheWriterState().display_mode, 2);
  EXPECT_EQ(CardShown(2), Face("8D"));
  // 5D was drawn again after the switch, in black.
  EXPECT_EQ(CardShown(3), Face("5D"));
  EXPECT_EQ(Foreground(4, CardColumn(3)), 0);
  // The redraw put every label back as it stood, card 2 selected.
  EXPECT_EQ(Text(8, 42, 28), "HOLD  DISC  HOLD  HOLD  HOLD");
  EXPECT_EQ(Text(1, 48, 15), "A Pair Of Jacks");
  EXPECT_EQ(TheTableState().bet_amount, 100);
}

TEST_F(VisitTableTest, QuitPromptNoReturnsAndYesGivesTheHandBack) {
  // Deal, then quit: "N" goes back to the hold stage, "Y" leaves.
  Keys({" ", "Q", "N", "Q", "Y"});
  EXPECT_EQ(RunTable(), "end of visit");

  EXPECT_TRUE(WasSent("Quit Game [ ]es / [ ]o"));
  // "Y" erases the question too: the closing prompt does not stand beside it.
  EXPECT_EQ(Text(23, 43, 22), std::string(22, ' '));
  EXPECT_EQ(Background(23, 43), 6);
  // The bet taken at the deal stays taken; the hand is given back.
  EXPECT_EQ(Record().score, MoneyFromUnits(499));
  EXPECT_EQ(Record().hands_left, 10);
  EXPECT_EQ(Record().hands_played, 1);
}

TEST_F(VisitTableTest, QuitPromptAnsweredNoIsErasedInBrown) {
  Record().hands_left = 1;
  Keys({"Q", "N", " ", " ", "X"});
  EXPECT_EQ(RunTable(), "end of play");
  EXPECT_TRUE(WasSent("Quit Game [ ]es / [ ]o"));
  EXPECT_EQ(Text(23, 43, 22), std::string(22, ' '));
  EXPECT_EQ(Background(23, 43), 6);
  EXPECT_EQ(Background(23, 64), 6);
  EXPECT_EQ(Record().hands_left, 0);
}

TEST_F(VisitTableTest, TimeWarningWritesOnlyOverTheTable) {
  VisitClock& clock = TheVisitClock();
  clock.warning_requested = true;
  clock.table_on_screen = false;
  const std::size_t before = Sent().size();
  TimeWarning();
  EXPECT_FALSE(clock.warning_requested);
  EXPECT_EQ(Sent().size(), before);

  clock.warning_requested = true;
  clock.table_on_screen = true;
  clock.minutes_left = 3;
  TimeWarning();
  EXPECT_FALSE(clock.warning_requested);
  const std::string shown = Sent().substr(before);
  const std::size_t warning = shown.find("Warning ! ");
  ASSERT_NE(warning, std::string::npos);
  const std::size_t minutes = shown.find('3', warning);
  ASSERT_NE(minutes, std::string::npos);
  EXPECT_NE(shown.find(" Minutes Remaining", minutes), std::string::npos);
  EXPECT_EQ(Text(23, 43, 29), std::string(29, ' '));
  EXPECT_EQ(Background(23, 43), 6);
  EXPECT_EQ(Background(23, 71), 6);
}

}  // namespace
}  // namespace qd::test
