// Classifying the five cards on the table: one integer hand value encodes
// the category and the ranks that name it; the category alone decides the
// payout. Jokers are not wild: they are rank 0 and suit code 0.
#pragma once

#include <cstdint>
#include <string>

#include "poker/deck.h"

namespace qd {

// Hand values by category (H, L, T, P, R ranks; see EvaluateHand).
inline constexpr std::int16_t kStraightFlushValue = 20000;
inline constexpr std::int16_t kFourOfAKindBase = 19000;  // + 20 R
inline constexpr std::int16_t kFullHouseBase = 18000;    // + 20 T + P
inline constexpr std::int16_t kFlushValue = 17000;
inline constexpr std::int16_t kStraightValue = 16000;
inline constexpr std::int16_t kThreeOfAKindBase = 15000;  // + 20 T
// Two pairs: 1000 H + L; one pair: 100 R; nothing: the highest rank.

enum PayoutCode : std::int16_t {
  kNoPayout = 0,
  kStraightFlushPays = 1,
  kFourOfAKindPays = 2,
  kFullHousePays = 3,
  kFlushPays = 4,
  kStraightPays = 5,
  kThreeOfAKindPays = 6,
  kTwoPairsPays = 7,
  kJacksOrBetterPays = 8,
};
inline constexpr int kPayoutCodes = 9;

// Orders slots 1 to 5 by rank, highest first, keeping equal ranks in order
// (jokers end last).
void SortHand(HandSlots& slots);

// Sorts slots 1 to 5 and returns their hand value.
std::int16_t EvaluateHand(HandSlots& slots, const Deck& deck);

struct HandName {
  std::string name;
  std::int16_t payout_code = kNoPayout;
};

// The name shown for a hand value; `highest_rank` is the rank of slot 1
// after sorting.
HandName NameHand(std::int16_t value, std::int16_t highest_rank);
// The payout code alone (the part of NameHand that decides the money).
std::int16_t PayoutCodeOf(std::int16_t value);
// The multiple of the bet paid for a payout code (0 for an unknown code).
std::int32_t PayoutMultiplier(int payout_code);

}  // namespace qd
