/*
 * Holds the single PokerRun in a function-local static, created on first use, and returns
 * references to its parts. ResetPokerRun assigns a default PokerRun, which restores the initial
 * seed and a zeroed deck.
 */
#include "poker/run_state.h"

namespace qd {

PokerRun& ThePokerRun() {
  static PokerRun run;
  return run;
}

void ResetPokerRun() { ThePokerRun() = PokerRun{}; }

RandomState& TheRandomState() { return ThePokerRun().random; }
Deck& TheDeck() { return ThePokerRun().deck; }
HandSlots& TheHandSlots() { return ThePokerRun().hand_slots; }
TableState& TheTableState() { return ThePokerRun().table; }

}  // namespace qd
