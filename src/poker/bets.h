// The five bet amounts and how the "2" and "8" keys cycle through the ones
// the bank allows.
#pragma once

#include <cstdint>

#include "common/money.h"

namespace qd {

struct BetChoice {
  std::int16_t amount;
  std::int16_t column;  // row 9: the amount's text starts one column left
};
inline constexpr int kBetChoices = 5;
// Indexes 1 to 5.
const BetChoice& BetChoiceOf(int index);

// "2" cycles downward through the amounts the score allows; below a score of
// 5 only the bet of 1 remains.
std::int16_t LowerBetIndex(int index, Money score);
// "8" cycles upward, except that with a score from 5 to 9 it stops at 5.
std::int16_t RaiseBetIndex(int index, Money score);

}  // namespace qd
