// The shipped board and the deal's screens against the places the table
// writes at: every partial rewrite of the code must land on the board's own
// texts, and every area the code clears must hold nothing beyond it.
#include <gtest/gtest.h>

#include <string>

#include "door/visit_clock.h"
#include "poker/hand_play.h"
#include "poker/random.h"
#include "poker/table_fixture.h"
#include "records/player_file.h"
#include "records/visit_state.h"
#include "visit/table.h"

namespace qd::test {
namespace {

class BoardTest : public TableTest {
 protected:
  BoardTest() : TableTest(true) {
    TheVisitState().hands_per_day = 20;
    TheVisitState().day_in_play = 21;
    TheCurrentPlayerState().record.score = MoneyFromUnits(500);
  }

  void ExpectBlank(int row, int first_col, int last_col) const {
    for (int col = first_col; col <= last_col; ++col) {
      EXPECT_EQ(Text(row, col, 1), " ") << row << "," << col;
      EXPECT_EQ(Background(row, col), 0) << row << "," << col;
    }
  }
};

TEST_F(BoardTest, BoardHoldsWhatTheCodeRewrites) {
  DrawBoard();
  ResetBet();
  // The five bet amounts where the selection rewrites them, 1 selected.
  EXPECT_EQ(Text(9, 10, 18), " 1  5  10  50  100");
  EXPECT_EQ(Foreground(9, 11), 12);
  for (int col : {14, 17, 21, 25}) EXPECT_EQ(Foreground(9, col), 10) << col;
  // Five "HOLD" labels on cyan at the label columns.
  EXPECT_EQ(Text(8, 42, 28), "HOLD  HOLD  HOLD  HOLD  HOLD");
  for (int col : {42, 48, 54, 60, 66}) {
    EXPECT_EQ(Foreground(8, col), 10) << col;
    EXPECT_EQ(Background(8, col), 3) << col;
  }
  EXPECT_EQ(Text(8, 11, 15), "            500");
  EXPECT_EQ(Background(8, 11), 7);
  EXPECT_EQ(Text(4, 15, 11), "March 21st ");
  // Areas the table writes into and erases to black.
  ExpectBlank(1, 40, 69);
  for (int row = 19; row <= 23; ++row) ExpectBlank(row, 1, 32);
  ExpectBlank(21, 50, 58);
  // The key box lies within the columns the table blanks.
  for (int row = 14; row <= 17; ++row) {
    EXPECT_EQ(Text(row, 4, 1), " ") << row;
    EXPECT_EQ(Text(row, 30, 2), "  ") << row;
  }
  // The quit prompt and warning are erased to brown.
  for (int col = 43; col <= 71; ++col) EXPECT_EQ(Background(23, col), 6) << col;
  EXPECT_TRUE(TheVisitClock().table_on_screen);
}

TEST_F(BoardTest, DealAndDrawScreensFollowTheHand) {
  SeedRandom(45296.99999);
  DrawBoard();
  ResetBet();
  StartHand();
  Money score = MoneyFromUnits(500);
  Keys({" ", "X"});
  std::string stage_keys;
  const TableKeyHandler after_deal = [&](Key key, TableStage) {
    // Seen in the hold stage, just after the deal.
    stage_keys = Text(15, 5, 23);
    EXPECT_EQ(Text(8, 42, 28), "HOLD  HOLD  HOLD  HOLD  HOLD");
    EXPECT_EQ(Foreground(8, 42), 12);
    EXPECT_EQ(Foreground(8, 48), 10);
    EXPECT_EQ(key, Key('X'));
    Keys({" "});
    return KeyOutcome::kContinue;
  };
  EXPECT_EQ(BetStage(score, after_deal), HandEnd::kPaid);
  EXPECT_EQ(stage_keys, "[7]/[9] Hold Or Discard");
  // After the draw: the bet stage's keys again and the win's caption.
  EXPECT_EQ(Text(15, 5, 16), "[Space]/[5] Deal");
  EXPECT_EQ(Text(21, 41, 8), "You Won:");
  EXPECT_EQ(Text(21, 53, 2), " 2");
  EXPECT_EQ(Text(1, 48, 15), "A Pair Of Jacks");
}

}  // namespace
}  // namespace qd::test
