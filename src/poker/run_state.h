// The table's part of a run, in one place: the random generator, the deck
// and the hand's slots, and the table's own state. TheRandomState(), TheDeck(),
// TheHandSlots() and TheTableState() are defined here over the one PokerRun.
#pragma once

#include "poker/deck.h"
#include "poker/hand_play.h"
#include "poker/random.h"

namespace qd {

struct PokerRun {
  RandomState random;
  Deck deck;
  HandSlots hand_slots;
  TableState table;
};

PokerRun& ThePokerRun();
// The table as a fresh run has it.
void ResetPokerRun();

}  // namespace qd
