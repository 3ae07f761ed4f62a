/*
 * Builds the 57-card deck in a fixed order, shuffles it with draws from the run's generator, and
 * copies the first ten positions into the hand slots. NewShuffledDeck replaces the run's deck, so
 * every hand starts from the built order before shuffling. Each shuffle advances the one random
 * sequence. Positions are 1-based throughout.
 */
#include "poker/deck.h"

#include <utility>

#include "poker/random.h"

namespace qd {

namespace {

constexpr int kExchanges = 175;
// 57 - 52 gives five jokers, built at positions 53 to 57.
constexpr int kJokers = kDeckSize - kOrdinaryCards;
constexpr std::int16_t kSuitOrder[] = {kHearts, kDiamonds, kClubs, kSpades};
// Ace first, then Two to King.
constexpr std::int16_t kRankOrder[] = {kAce, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};

bool IsRedSuit(std::int16_t suit) { return suit == kHearts || suit == kDiamonds; }

}  // namespace

Deck BuildDeck(int display_mode) {
  const std::int16_t red = RedSuitColour(display_mode);
  Deck deck;
  int position = 1;
  for (std::int16_t suit : kSuitOrder) {
    for (std::int16_t rank : kRankOrder) {
      deck[position++] = Card{suit, rank, IsRedSuit(suit) ? red : std::int16_t{colour::kBlack}, 0};
    }
  }
  for (int j = 0; j < kJokers; ++j) deck[position++] = Card{kJokerSuit, kJokerRank, colour::kRed, 0};
  return deck;
}

void ShuffleDeck(Deck& deck) {
  // Each exchange draws pairs until the two positions differ, so every exchange swaps two distinct
  // cards; the number of draws per exchange varies.
  for (int n = 0; n < kExchanges; ++n) {
    int a = 0;
    int b = 0;
    do {
      a = NextDeckPosition();
      b = NextDeckPosition();
    } while (a == b);
    std::swap(deck[a], deck[b]);
  }
}

void NewShuffledDeck(int display_mode) {
  TheDeck() = BuildDeck(display_mode);
  ShuffleDeck(TheDeck());
}

void LoadHandSlots(const Deck& deck, HandSlots& slots) {
  for (int j = 1; j <= 10; ++j) {
    // The rank is copied, so the slots must be reloaded whenever the deck changes.
    slots[j] = HandSlot{static_cast<std::int16_t>(j), deck[j].rank};
  }
}

void RecolourRedSuits(Deck& deck, std::int16_t colour) {
  for (int position = 1; position <= kOrdinaryCards; ++position) {
    if (IsRedSuit(deck[position].suit_code)) deck[position].colour = colour;
  }
}

}  // namespace qd
