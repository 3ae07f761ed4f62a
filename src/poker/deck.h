// Cards, the 57-card deck (52 cards and five jokers) and the hand slots that
// take their cards from the top of the shuffled deck.
#pragma once

#include <array>
#include <cstdint>

#include "common/colours.h"

namespace qd {

inline constexpr int kDeckSize = 57;
inline constexpr int kOrdinaryCards = 52;

// Suit codes are the code page 437 characters shown as the suits.
enum SuitCode : std::int16_t {
  kJokerSuit = 0,
  kHearts = 3,
  kDiamonds = 4,
  kClubs = 5,
  kSpades = 6,
};

inline constexpr std::int16_t kAce = 14;
inline constexpr std::int16_t kJokerRank = 0;
// The colour of hearts and diamonds: red, or black when the display mode is
// mono.
inline constexpr std::int16_t RedSuitColour(int display_mode) {
  return display_mode == kMonoDisplay ? colour::kBlack : colour::kRed;
}

struct Card {
  std::int16_t suit_code = 0;  // 3 to 6; 0 for a joker
  std::int16_t rank = 0;       // 2 to 14 (Ace); 0 for a joker
  std::int16_t colour = 0;     // foreground of the rank and suit
  std::int16_t spare = 0;
};

// Positions 1 to 57.
class Deck {
 public:
  Card& operator[](int position) { return cards_.at(position - 1); }
  const Card& operator[](int position) const { return cards_.at(position - 1); }

 private:
  std::array<Card, kDeckSize> cards_{};
};

struct HandSlot {
  std::int16_t position = 0;  // deck position 1 to 57
  std::int16_t rank = 0;      // the rank of that card, copied
};

// Slots 1 to 5 are the hand on the table; 6 to 10 the next five positions.
class HandSlots {
 public:
  HandSlot& operator[](int slot) { return slots_.at(slot - 1); }
  const HandSlot& operator[](int slot) const { return slots_.at(slot - 1); }

 private:
  std::array<HandSlot, 10> slots_{};
};

// The hand in play: one deck and one set of hand slots for the run.
Deck& TheDeck();            // the run's (run_state.h)
HandSlots& TheHandSlots();  // the run's (run_state.h)

// The deck in its built order: hearts, diamonds, clubs, spades, each Ace,
// Two ... King, then five jokers. Hearts and diamonds are red, or black when
// the display mode is mono.
Deck BuildDeck(int display_mode);
// 175 exchanges of two different positions drawn from the generator.
void ShuffleDeck(Deck& deck);
// A fresh deck for a new hand, built for the display mode and shuffled.
void NewShuffledDeck(int display_mode);

// Slot j gets deck position j and its rank, for j = 1 to 10.
void LoadHandSlots(const Deck& deck, HandSlots& slots);

// Gives every heart and diamond among positions 1 to 52 the colour (the
// display mode changed during a hand; cards on the screen stay as drawn).
void RecolourRedSuits(Deck& deck, std::int16_t colour);

}  // namespace qd
