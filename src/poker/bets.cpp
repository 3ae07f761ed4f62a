/*
 * Maps bet indexes 1 to 5 to an amount and a screen column, and steps the index down or up within
 * the amounts the score allows. The score bands, in whole units, are below 5, 5 to 9, 10 to 49, 50
 * to 99, and 100 or more, and each band caps the highest index. Lowering from the bottom wraps to
 * the band's top. Raising past the cap wraps to 1, except in the 5-to-9 band, where it stays at 2.
 */
#include "poker/bets.h"

namespace qd {

namespace {

constexpr BetChoice kBets[kBetChoices] = {{1, 11}, {5, 14}, {10, 17}, {50, 21}, {100, 25}};

// The score bands that limit the choice.
bool Below(Money s, int units) { return s < MoneyFromUnits(units); }
bool Within(Money s, int low, int high) { return !Below(s, low) && Below(s, high); }

}  // namespace

const BetChoice& BetChoiceOf(int index) { return kBets[index - 1]; }

std::int16_t LowerBetIndex(int index, Money score) {
  int i = index - 1;
  // Example: index 1 with a score of 30 gives i = 0; the 10-to-49 band then sets i = 3, the bet of
  // 10.
  if (!Below(score, 100) && i < 1) i = 5;
  if (Below(score, 5)) i = 1;
  if (Within(score, 5, 10) && (i < 1 || i > 2)) i = 2;
  if (Within(score, 10, 50) && (i < 1 || i > 3)) i = 3;
  if (Within(score, 50, 100) && (i < 1 || i == 5)) i = 4;
  return static_cast<std::int16_t>(i);
}

std::int16_t RaiseBetIndex(int index, Money score) {
  int i = index + 1;
  if (!Below(score, 100) && i > 5) i = 1;
  if (Below(score, 5) && i > 1) i = 1;
  if (Within(score, 5, 10) && i > 2) i = 2;
  if (Within(score, 10, 50) && i > 3) i = 1;
  if (Within(score, 50, 100) && i > 4) i = 1;
  if (i > 5) i = 1;
  return static_cast<std::int16_t>(i);
}

}  // namespace qd
