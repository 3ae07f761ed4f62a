// One card face on the table: three rows of five characters on light grey.
#pragma once

#include <cstdint>

#include "poker/deck.h"

namespace qd {

// "A", "K", "Q", "J", "T", or the digit 2 to 9.
char RankLetter(std::int16_t rank);

// Draws the card at the deck position of the hand in play with its top-left
// corner at (row, col).
void DrawCard(int position, int row, int col);
void DrawCardFace(const Card& card, int row, int col);

}  // namespace qd
