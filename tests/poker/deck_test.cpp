// The random sequence and the shuffle are part of the game: a seed fixes
// every hand, so they are checked against figures computed independently.
#include "poker/deck.h"

#include <gtest/gtest.h>

#include <string>

#include "poker/random.h"
#include "visit/run.h"

namespace qd {
namespace {

class DeckTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetRun(); }
};

// Two characters a card: rank letter and H, D, C or S; "**" for a joker.
std::string CardCode(const Card& c) {
  if (c.suit_code == kJokerSuit) return "**";
  const char* ranks = "??23456789TJQKA";
  const char* suits = "???HDCS";
  return {ranks[c.rank], suits[c.suit_code]};
}

std::string DeckCodes(const Deck& deck, int count) {
  std::string out;
  for (int p = 1; p <= count; ++p) out += (p > 1 ? " " : "") + CardCode(deck[p]);
  return out;
}

TEST_F(DeckTest, NextRandomFollowsTheLinearSequence) {
  TheRandomState().seed = 0;
  EXPECT_EQ(NextRandom(), 12820163.0f / 16777216.0f);
  EXPECT_EQ(TheRandomState().seed, 12820163u);
  TheRandomState().seed = 16777215;
  EXPECT_EQ(NextRandom(), 12999366.0f / 16777216.0f);
  EXPECT_EQ(TheRandomState().seed, 12999366u);
}

TEST_F(DeckTest, DeckPositionIsTheExactIntegerDraw) {
  // The largest seed the sequence can reach gives 57, the smallest 1.
  TheRandomState().seed = 0;
  EXPECT_EQ(NextDeckPosition(), 12820163 * 57 / 16777216 + 1);
  // 12895468 is followed by 16777215, the top of the sequence: in single
  // precision 57 times 16777215 / 2^24 rounds up to 57.0, the exact draw
  // stays at 57.
  TheRandomState().seed = 12895468;
  EXPECT_EQ(NextDeckPosition(), 57);
}

TEST_F(DeckTest, SeedComesFromTheSinglePrecisionTimeOfDay) {
  struct Case {
    double seconds;
    std::uint32_t seed;
  };
  // 45296.99999 is 45297.0 in single precision; as a double it would give
  // 0x5EF900.
  const Case cases[] = {{43200.0, 0x58E500}, {12345.678, 0x5C1E00}, {45296.99999, 0x5EC600},
                        {86399.9, 0x570B00}, {0.0, 0x000000}};
  for (const Case& c : cases) {
    TheRandomState() = RandomState{};
    SeedRandom(c.seconds);
    EXPECT_EQ(TheRandomState().seed, c.seed) << c.seconds;
  }
  // Bits 0 to 7 are kept.
  TheRandomState().seed = 0xABCDEF;
  SeedRandom(43200.0);
  EXPECT_EQ(TheRandomState().seed, 0x58E5EFu);
}

TEST_F(DeckTest, BuiltDeckOrderAndColours) {
  const Deck colour = BuildDeck(1);
  EXPECT_EQ(DeckCodes(colour, 14), "AH 2H 3H 4H 5H 6H 7H 8H 9H TH JH QH KH AD");
  EXPECT_EQ(CardCode(colour[27]), "AC");
  EXPECT_EQ(CardCode(colour[52]), "KS");
  for (int p = 53; p <= 57; ++p) {
    EXPECT_EQ(colour[p].suit_code, 0);
    EXPECT_EQ(colour[p].rank, 0);
    EXPECT_EQ(colour[p].colour, colour::kRed);
  }
  EXPECT_EQ(colour[1].colour, colour::kRed);
  EXPECT_EQ(colour[26].colour, colour::kRed);
  EXPECT_EQ(colour[27].colour, colour::kBlack);
  const Deck mono = BuildDeck(kMonoDisplay);
  EXPECT_EQ(mono[1].colour, colour::kBlack);
  EXPECT_EQ(mono[53].colour, colour::kRed);
}

TEST_F(DeckTest, RecordedShufflesFromOneSeed) {
  SeedRandom(45296.99999);
  NewShuffledDeck(1);
  EXPECT_EQ(DeckCodes(TheDeck(), kDeckSize),
            "JS AD 5D 7C JD 8D TS 2D 3D 7H QC 8S ** 8C 7D 6S 3C QH 4H 6H KS 4S ** 9C 9H 9D 2S 6C "
            "KD 5S TD QD 3S 4D AS 5H ** JH 6D AC 4C JC 5C ** KC 9S 8H AH ** QS 7S TC 2C 2H TH 3H "
            "KH");
  EXPECT_EQ(TheRandomState().seed, 15600224u);
  // The next hand continues the same sequence.
  NewShuffledDeck(1);
  EXPECT_EQ(DeckCodes(TheDeck(), 10), "4D ** TH 2C 6S 2S QS KS 7D 2H");
  EXPECT_EQ(TheRandomState().seed, 15282380u);
}

TEST_F(DeckTest, HandSlotsTakeTheFirstTenPositions) {
  SeedRandom(45296.99999);
  NewShuffledDeck(1);
  LoadHandSlots(TheDeck(), TheHandSlots());
  const std::int16_t ranks[] = {11, 14, 5, 7, 11, 8, 10, 2, 3, 7};
  for (int j = 1; j <= 10; ++j) {
    EXPECT_EQ(TheHandSlots()[j].position, j);
    EXPECT_EQ(TheHandSlots()[j].rank, ranks[j - 1]);
  }
}

// Only positions 1 to 52 are looked at; the hand never reaches beyond 10.
TEST_F(DeckTest, RecolourChangesOnlyHeartsAndDiamondsOfTheFirst52) {
  SeedRandom(43200.0);
  NewShuffledDeck(1);
  Deck before = TheDeck();
  RecolourRedSuits(TheDeck(), colour::kBlack);
  for (int p = 1; p <= kDeckSize; ++p) {
    const Card& c = TheDeck()[p];
    const bool red_suit = (c.suit_code == kHearts || c.suit_code == kDiamonds) && p <= 52;
    EXPECT_EQ(c.colour, red_suit ? colour::kBlack : before[p].colour) << p;
  }
  RecolourRedSuits(TheDeck(), colour::kRed);
  for (int p = 1; p <= kDeckSize; ++p) EXPECT_EQ(TheDeck()[p].colour, before[p].colour) << p;
}

}  // namespace
}  // namespace qd
