/*
 * Classifies five cards into one integer value, then maps that value to a payout code and a
 * display name. EvaluateHand sorts slots 1 to 5 first, so each later test reads the ranks highest
 * first in a[1] to a[5]. Flush and straight are tested before any rank counts. PayoutCodeOf and
 * NameHand decode the value bands in the same order as EvaluateHand builds them, so the three must
 * stay in step.
 */
#include "poker/evaluate.h"

#include <utility>

namespace qd {

namespace {

// Ranks 0 to 14; 0 is a joker, which names the highest card of five jokers.
const char* const kCardNames[] = {"BANKRUPT!", "", "Two", "Three", "Four", "Five", "Six", "Seven",
                                  "Eight", "Nine", "Ten", "Jack", "Queen", "King", "Ace"};
const char* const kPairNames[] = {
    "", "", "A Pair Of Twos", "A Pair Of Threes", "A Pair Of Fours", "A Pair Of Fives",
    "A Pair Of Sixes", "A Pair Of Sevens", "A Pair Of Eights", "A Pair Of Nines",
    "A Pair Of Tens", "A Pair Of Jacks", "A Pair Of Queens", "A Pair Of Kings",
    "A Pair Of Aces"};
const char* const kSecondPairEndings[] = {
    "", "", " & Twos", " & Threes", " & Fours", " & Fives", " & Sixes", " & Sevens",
    " & Eights", " & Nines", " & Tens", " & Jacks", " & Queens", " & Kings"};

// Indexed by payout code: a straight flush pays 1000 times the bet, jacks or better pays 2 times,
// and no payout pays 0.
const std::int32_t kMultipliers[kPayoutCodes] = {0, 1000, 500, 150, 80, 30, 10, 5, 2};

std::string CardName(int rank) { return rank >= 0 && rank <= kAce ? kCardNames[rank] : ""; }

// The two ranks a pairs value names: the leading one or two decimal digits
// and the last two.
std::pair<int, int> PairRanks(int value) {
  // Two pairs put the high rank in the thousands: kings and fives give 13005, so first is 13 and
  // second is 5. One pair stays below 2000: 1100 for jacks gives first 11 and second 0.
  const int first = value >= 2000 ? value / 1000 : value / 100;
  return {first, value % 100};
}

// Pair values run from 200 to 14013; values of 14 or less are no-pair hands named by their top
// rank.
bool IsPairsValue(int value) { return value >= 15 && value <= 14999; }

}  // namespace

void SortHand(HandSlots& slots) {
  bool exchanged = true;
  while (exchanged) {
    exchanged = false;
    // Uses strict less-than, so equal ranks never swap and keep their order; jokers, rank 0, sink
    // to the end.
    for (int i = 1; i <= 4; ++i) {
      if (slots[i].rank < slots[i + 1].rank) {
        std::swap(slots[i], slots[i + 1]);
        exchanged = true;
      }
    }
  }
}

std::int16_t EvaluateHand(HandSlots& slots, const Deck& deck) {
  SortHand(slots);
  int a[6] = {0};
  for (int i = 1; i <= 5; ++i) a[i] = slots[i].rank;

  // Jokers have suit code 0, so one to four jokers break a flush and five
  // make one.
  bool flush = true;
  const std::int16_t suit = deck[slots[1].position].suit_code;
  for (int i = 2; i <= 5; ++i) flush = flush && deck[slots[i].position].suit_code == suit;
  // The low straight A 5 4 3 2 sorts as 14, 5, 4, 3, 2 and is tested separately.
  const bool straight = (a[1] == a[2] + 1 && a[2] == a[3] + 1 && a[3] == a[4] + 1 &&
                         a[4] == a[5] + 1) ||
                        (a[1] == kAce && a[2] == 5 && a[3] == 4 && a[4] == 3 && a[5] == 2);
  if (straight && flush) return kStraightFlushValue;
  if (flush) return kFlushValue;
  if (straight) return kStraightValue;

  // With the hand sorted, four of a kind always includes the middle card, so a[3] is the rank.
  // Example: 9 9 9 9 4 gives 19000 + 180 = 19180. The test a[3] != 0 keeps four or five jokers
  // out.
  const int differing = (a[1] != a[3]) + (a[2] != a[3]) + (a[4] != a[3]) + (a[5] != a[3]);
  if (differing <= 1 && a[3] != 0) return static_cast<std::int16_t>(kFourOfAKindBase + 20 * a[3]);

  // Three of a kind: the first rank that two other slots share; jokers are
  // passed over.
  bool three = false;
  int t = 0;
  bool lies_low = false;  // the three end in slot 4 or 5
  // For each slot j, this finds the second other slot with the same rank; sorting keeps the three
  // adjacent, so i is where they end. Example: 8 8 7 7 7 first succeeds at j = 3 with i = 5, so t
  // = 7 and lies_low is true.
  for (int j = 1; j <= 5 && !three; ++j) {
    int count = 0;
    for (int i = 1; i <= 5; ++i) {
      if (i == j || a[i] != a[j]) continue;
      if (++count == 2) {
        t = a[i];
        lies_low = i >= 4;
        three = a[j] != 0;
        break;
      }
    }
  }
  if (three) {
    const bool pair_beside = lies_low ? a[1] == a[2] : a[4] == a[5];
    if (pair_beside) {
      const int p = lies_low ? a[1] : a[4];
      // Example: 8 8 7 7 7 gives 18000 + 140 + 8 = 18148.
      return static_cast<std::int16_t>(kFullHouseBase + 20 * t + p);
    }
    return static_cast<std::int16_t>(kThreeOfAKindBase + 20 * t);
  }

  int pairs = 0;
  int f = 0;
  int h = 0;
  int l = 0;
  // Adjacent equal ranks count as a pair, and the first pair found is the higher one because the
  // hand is sorted. Example: Q Q 6 6 3 gives h = 12 and l = 6, for a value of 12006. A pair of
  // jokers adds l = 0, or counts for nothing when it is the only pair, since then f = 0.
  for (int i = 1; i <= 4; ++i) {
    if (a[i] != a[i + 1]) continue;
    ++pairs;
    if (pairs == 1) {
      f = a[i];
    } else if (pairs == 2) {
      h = f;
      l = a[i];
    }
  }
  if (pairs >= 2 && h > 0) return static_cast<std::int16_t>(1000 * h + l);
  if (pairs >= 1 && f > 0) return static_cast<std::int16_t>(100 * f);
  return static_cast<std::int16_t>(a[1]);
}

std::int16_t PayoutCodeOf(std::int16_t value) {
  if (value == kStraightFlushValue) return kStraightFlushPays;
  if (value >= kFourOfAKindBase) return kFourOfAKindPays;
  if (value >= kFullHouseBase) return kFullHousePays;
  if (value == kFlushValue) return kFlushPays;
  if (value == kStraightValue) return kStraightPays;
  if (value >= kThreeOfAKindBase) return kThreeOfAKindPays;
  if (!IsPairsValue(value)) return kNoPayout;
  const auto [first, second] = PairRanks(value);
  std::int16_t code = kNoPayout;
  // One pair pays only above tens. Any second rank above 1 marks two pairs whatever the first:
  // 3002 gives 3 and 2, which pays as two pairs.
  if (first > 10) code = kJacksOrBetterPays;
  if (second > 1) code = kTwoPairsPays;
  return code;
}

HandName NameHand(std::int16_t value, std::int16_t highest_rank) {
  const std::string high = CardName(highest_rank);
  const std::int16_t code = PayoutCodeOf(value);
  if (value == kStraightFlushValue) return {high + " High Straight Flush", code};
  if (value >= kFourOfAKindBase) return {"Four Of A Kind", code};
  if (value >= kFullHouseBase) return {"Full House", code};
  if (value == kFlushValue) return {high + " High Flush", code};
  if (value == kStraightValue) return {high + " High Straight", code};
  if (value >= kThreeOfAKindBase) return {"Three Of A Kind", code};
  if (!IsPairsValue(value)) return {high + " High", code};
  const auto [first, second] = PairRanks(value);
  std::string name = first >= 2 && first <= kAce ? kPairNames[first] : "";
  // Second ranks stop at 13 because the lower pair cannot be aces; a second of 0 (a pair of
  // jokers) adds no ending.
  if (second >= 2 && second <= 13) name += kSecondPairEndings[second];
  return {name, code};
}

std::int32_t PayoutMultiplier(int payout_code) {
  return payout_code >= 0 && payout_code < kPayoutCodes ? kMultipliers[payout_code] : 0;
}

}  // namespace qd
