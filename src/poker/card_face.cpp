/*
 * Draws a card as three rows of five characters on grey, in the card's colour. The rank and suit
 * go top-left, the suit is centred, and the suit and rank go bottom-right. A joker shows JOKER
 * between two red rules instead. DrawCard looks the card up by position in the run's deck.
 */
#include "poker/card_face.h"

#include <string>

#include "common/colours.h"
#include "door/terminal.h"

namespace qd {

namespace {

constexpr int kFaceBackground = colour::kGrey;

}  // namespace

char RankLetter(std::int16_t rank) {
  switch (rank) {
    case 14: return 'A';
    case 13: return 'K';
    case 12: return 'Q';
    case 11: return 'J';
    case 10: return 'T';
    // Ranks 2 to 9 become their digit: rank 7 gives '0' + 7, the character '7'.
    default: return static_cast<char>('0' + rank);
  }
}

void DrawCard(int position, int row, int col) { DrawCardFace(TheDeck()[position], row, col); }

void DrawCardFace(const Card& card, int row, int col) {
  if (card.suit_code == kJokerSuit) {
    PrintAt("=====", row, col, colour::kRed, kFaceBackground);
    PrintAt("JOKER", row + 1, col, colour::kBlack, kFaceBackground);
    PrintAt("=====", row + 2, col, colour::kRed, kFaceBackground);
    return;
  }
  const std::string r(1, RankLetter(card.rank));
  // The suit code itself is printed as the character, so its value must be the glyph of the suit.
  const std::string s(1, static_cast<char>(card.suit_code));
  PrintAt(r + s + "   ", row, col, card.colour, kFaceBackground);
  PrintAt("  " + s + "  ", row + 1, col, card.colour, kFaceBackground);
  PrintAt("   " + s + r, row + 2, col, card.colour, kFaceBackground);
}

}  // namespace qd
