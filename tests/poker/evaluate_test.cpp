// The hand value, name and payout code of every category, with the joker
// rules: jokers are rank 0 and suit 0, not wild.
#include "poker/evaluate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "poker/deck.h"

namespace qd {
namespace {

// "KH" is the King of hearts, "TD" the Ten of diamonds, "**" a joker.
Card ParseCard(const std::string& code) {
  if (code == "**") return Card{kJokerSuit, kJokerRank, colour::kRed, 0};
  const std::string ranks = "23456789TJQKA";
  const std::string suits = "HDCS";
  return Card{static_cast<std::int16_t>(kHearts + suits.find(code[1])),
              static_cast<std::int16_t>(ranks.find(code[0]) + 2), colour::kBlack, 0};
}

struct Evaluated {
  std::int16_t value;
  HandName name;
};

// Puts the five cards at deck positions 1 to 5 and evaluates them.
Evaluated Evaluate(const std::vector<std::string>& cards) {
  Deck deck = BuildDeck(1);
  for (int i = 0; i < 5; ++i) deck[i + 1] = ParseCard(cards[i]);
  HandSlots slots;
  LoadHandSlots(deck, slots);
  const std::int16_t value = EvaluateHand(slots, deck);
  return {value, NameHand(value, slots[1].rank)};
}

struct Case {
  std::vector<std::string> cards;
  std::int16_t value;
  const char* name;
  std::int16_t code;
};

void ExpectCase(const Case& c) {
  std::string hand;
  for (const std::string& card : c.cards) hand += card + " ";
  const Evaluated e = Evaluate(c.cards);
  EXPECT_EQ(e.value, c.value) << hand;
  EXPECT_EQ(e.name.name, c.name) << hand;
  EXPECT_EQ(e.name.payout_code, c.code) << hand;
}

TEST(EvaluateTest, CategoriesNamesAndPayoutCodes) {
  const Case cases[] = {
      {{"AH", "5H", "4H", "3H", "2H"}, 20000, "Ace High Straight Flush", 1},
      {{"TS", "JS", "QS", "KS", "AS"}, 20000, "Ace High Straight Flush", 1},
      {{"9C", "8C", "7C", "6C", "5C"}, 20000, "Nine High Straight Flush", 1},
      {{"AH", "5D", "4H", "3C", "2S"}, 16000, "Ace High Straight", 5},
      {{"6D", "7H", "8C", "9S", "TS"}, 16000, "Ten High Straight", 5},
      {{"KH", "9H", "7H", "4H", "2H"}, 17000, "King High Flush", 4},
      {{"KD", "KH", "KC", "KS", "2H"}, 19260, "Four Of A Kind", 2},
      {{"2D", "2H", "2C", "2S", "AH"}, 19040, "Four Of A Kind", 2},
      {{"7D", "7H", "7C", "3S", "3H"}, 18143, "Full House", 3},
      {{"KD", "KH", "7C", "7S", "7H"}, 18153, "Full House", 3},
      {{"7D", "7H", "7C", "KS", "2H"}, 15140, "Three Of A Kind", 6},
      {{"KD", "7H", "7C", "7S", "2H"}, 15140, "Three Of A Kind", 6},
      {{"KD", "KH", "7C", "7S", "2H"}, 13007, "A Pair Of Kings & Sevens", 7},
      {{"AD", "AH", "KC", "KS", "QH"}, 14013, "A Pair Of Aces & Kings", 7},
      {{"9D", "9H", "5C", "5S", "3H"}, 9005, "A Pair Of Nines & Fives", 7},
      {{"3D", "3H", "2C", "2S", "AH"}, 3002, "A Pair Of Threes & Twos", 7},
      {{"JD", "JH", "9C", "4S", "2H"}, 1100, "A Pair Of Jacks", 8},
      {{"AD", "AH", "9C", "4S", "2H"}, 1400, "A Pair Of Aces", 8},
      {{"TD", "TH", "9C", "4S", "2H"}, 1000, "A Pair Of Tens", 0},
      {{"2D", "2H", "9C", "4S", "JH"}, 200, "A Pair Of Twos", 0},
      {{"QD", "9H", "7C", "4S", "2H"}, 12, "Queen High", 0},
      {{"AD", "KH", "QC", "JS", "9H"}, 14, "Ace High", 0},
      {{"7D", "5H", "4C", "3S", "2H"}, 7, "Seven High", 0},
  };
  for (const Case& c : cases) ExpectCase(c);
}

TEST(EvaluateTest, JokersAreNotWild) {
  const Case cases[] = {
      // A joker breaks a flush and a straight.
      {{"KH", "9H", "7H", "4H", "**"}, 13, "King High", 0},
      {{"6D", "5H", "4C", "3S", "**"}, 6, "Six High", 0},
      {{"AH", "KH", "QH", "JH", "**"}, 14, "Ace High", 0},
      // Jokers pair with each other but a pair of jokers scores nothing.
      {{"KD", "KH", "**", "**", "3S"}, 13000, "A Pair Of Kings", 8},
      {{"2D", "2H", "**", "**", "3S"}, 2000, "A Pair Of Twos", 0},
      {{"QD", "8H", "**", "**", "3S"}, 12, "Queen High", 0},
      {{"KD", "KH", "**", "**", "**"}, 13000, "A Pair Of Kings", 8},
      // Three or four jokers are no three or four of a kind.
      {{"QD", "8H", "**", "**", "**"}, 12, "Queen High", 0},
      {{"QD", "**", "**", "**", "**"}, 12, "Queen High", 0},
      // Three of a kind beside two jokers is a full house with P = 0.
      {{"7D", "7H", "7C", "**", "**"}, 18140, "Full House", 3},
      {{"7D", "7H", "7C", "KS", "**"}, 15140, "Three Of A Kind", 6},
      {{"KD", "KH", "KC", "KS", "**"}, 19260, "Four Of A Kind", 2},
      // Five jokers share suit code 0: a flush named after rank 0.
      {{"**", "**", "**", "**", "**"}, 17000, "BANKRUPT! High Flush", 4},
  };
  for (const Case& c : cases) ExpectCase(c);
}

TEST(EvaluateTest, SortIsStableAndCarriesPositions) {
  Deck deck = BuildDeck(1);
  const char* cards[] = {"3H", "KD", "**", "KS", "9C"};
  for (int i = 0; i < 5; ++i) deck[i + 1] = ParseCard(cards[i]);
  HandSlots slots;
  LoadHandSlots(deck, slots);
  SortHand(slots);
  const std::int16_t positions[] = {2, 4, 5, 1, 3};
  const std::int16_t ranks[] = {13, 13, 9, 3, 0};
  for (int i = 1; i <= 5; ++i) {
    EXPECT_EQ(slots[i].position, positions[i - 1]);
    EXPECT_EQ(slots[i].rank, ranks[i - 1]);
  }
  // Slots 6 to 10 are not touched.
  EXPECT_EQ(slots[6].position, 6);
}

// Every hand of the 57-card deck, by payout code. The counts follow from
// the rules: jokers are rank 0 and suit 0 and pair only with each other.
void CountHands(const Deck& deck, int (&positions)[5], int depth, std::int64_t* counts) {
  if (depth == 5) {
    HandSlots slots;
    for (int i = 0; i < 5; ++i) {
      slots[i + 1] = HandSlot{static_cast<std::int16_t>(positions[i]), deck[positions[i]].rank};
    }
    ++counts[PayoutCodeOf(EvaluateHand(slots, deck))];
    return;
  }
  for (int p = depth == 0 ? 1 : positions[depth - 1] + 1; p <= kDeckSize - (4 - depth); ++p) {
    positions[depth] = p;
    CountHands(deck, positions, depth + 1, counts);
  }
}

TEST(EvaluateTest, EveryHandOfTheDeckByPayout) {
  const Deck deck = BuildDeck(1);
  int positions[5] = {};
  std::int64_t counts[kPayoutCodes] = {};
  CountHands(deck, positions, 0, counts);
  const std::int64_t expected[kPayoutCodes] = {
      3485420,  // the rest: C(57,5) = 4,187,106 less the paying hands
      40,       // 4 suits x 10 straights
      689,      // 13 ranks x 53 fifth cards
      4264,     // 13 x 4 x 12 x 6 = 3,744, and three of a kind with two jokers 13 x 4 x 10
      5109,     // 4 x C(13,5) less 40 straight flushes, and the five jokers
      10200,    // 10 x 4^5 less 40
      67392,    // 13 x 4 x C(12,2) x 16 = 54,912, with one joker 13 x 4 x 12 x 4 x 5 = 12,480
      137592,   // C(13,2) x 36 x 44 = 123,552, with one joker C(13,2) x 36 x 5 = 14,040
      476400,   // 4 ranks x 6 pairs x (C(12,3) x 64 + C(12,2) x 16 x 5 + 12 x 4 x 10 + 10)
  };
  for (int code = 0; code < kPayoutCodes; ++code) EXPECT_EQ(counts[code], expected[code]) << code;
}

TEST(EvaluateTest, PayoutMultipliers) {
  const std::int32_t expected[] = {0, 1000, 500, 150, 80, 30, 10, 5, 2};
  for (int code = 0; code < kPayoutCodes; ++code) EXPECT_EQ(PayoutMultiplier(code), expected[code]);
  EXPECT_EQ(PayoutMultiplier(9), 0);
  EXPECT_EQ(PayoutMultiplier(-1), 0);
}

}  // namespace
}  // namespace qd
