// "2" and "8" cycle through the bets the bank allows.
#include "poker/bets.h"

#include <gtest/gtest.h>

#include <vector>

namespace qd {
namespace {

// The amounts one key goes through from a bet of 1, key after key.
std::vector<int> Cycle(bool raise, int score, int presses) {
  std::vector<int> amounts;
  int index = 1;
  for (int n = 0; n < presses; ++n) {
    index = raise ? RaiseBetIndex(index, MoneyFromUnits(score)) : LowerBetIndex(index, MoneyFromUnits(score));
    amounts.push_back(BetChoiceOf(index).amount);
  }
  return amounts;
}

TEST(BetsTest, KeysCycleThroughTheAmountsTheScoreAllows) {
  struct Case {
    int score;
    std::vector<int> lower;  // "2" pressed six times from a bet of 1
    std::vector<int> raise;  // "8" pressed six times from a bet of 1
  };
  const Case cases[] = {
      {500, {100, 50, 10, 5, 1, 100}, {5, 10, 50, 100, 1, 5}},
      {100, {100, 50, 10, 5, 1, 100}, {5, 10, 50, 100, 1, 5}},
      {60, {50, 10, 5, 1, 50, 10}, {5, 10, 50, 1, 5, 10}},
      {50, {50, 10, 5, 1, 50, 10}, {5, 10, 50, 1, 5, 10}},
      {49, {10, 5, 1, 10, 5, 1}, {5, 10, 1, 5, 10, 1}},
      {10, {10, 5, 1, 10, 5, 1}, {5, 10, 1, 5, 10, 1}},
      // From 5 to 9, "8" stops at 5 instead of starting again at 1.
      {7, {5, 1, 5, 1, 5, 1}, {5, 5, 5, 5, 5, 5}},
      {5, {5, 1, 5, 1, 5, 1}, {5, 5, 5, 5, 5, 5}},
      {3, {1, 1, 1, 1, 1, 1}, {1, 1, 1, 1, 1, 1}},
      {0, {1, 1, 1, 1, 1, 1}, {1, 1, 1, 1, 1, 1}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Cycle(false, c.score, 6), c.lower) << "score " << c.score;
    EXPECT_EQ(Cycle(true, c.score, 6), c.raise) << "score " << c.score;
  }
}

TEST(BetsTest, ABetLeftFromARicherHandIsNotLowered) {
  // A bet of 100 stays selected when the score has fallen to 60; "2" then
  // goes to 50 and "8" starts again at 1.
  EXPECT_EQ(BetChoiceOf(LowerBetIndex(5, MoneyFromUnits(60))).amount, 50);
  EXPECT_EQ(BetChoiceOf(RaiseBetIndex(5, MoneyFromUnits(60))).amount, 1);
  // With a score of 7 and a bet of 50, "2" falls back to 5.
  EXPECT_EQ(BetChoiceOf(LowerBetIndex(4, MoneyFromUnits(7))).amount, 5);
}

TEST(BetsTest, FractionsOfAUnitCountInTheBands) {
  EXPECT_EQ(BetChoiceOf(RaiseBetIndex(3, MoneyFromUnits(100) - 1)).amount, 50);
  EXPECT_EQ(BetChoiceOf(RaiseBetIndex(3, MoneyFromUnits(50) - 1)).amount, 1);
}

}  // namespace
}  // namespace qd
