/*
 * Sets up poker table tests and reads their results back. The constructor prepares the game
 * directory, with 70 blank screens unless real ones are wanted. Keys feeds scripted keys to the
 * fake keyboard, and Text, Foreground, Background and CardShown read the emulated console.
 * ParseCard turns a two-character code into a Card; Face uses it to give a card's expected screen
 * text, and StackDeck uses it to place cards in the deck.
 */
#include "common/files.h"
#include "door/screen_file.h"
#include "door/visit_clock.h"
#include "poker/deck.h"
#include "poker/hand_play.h"
#include "poker/random.h"
#include "records/player_file.h"
#include "records/visit_state.h"
#include "table_fixture.h"
#include "visit/menus.h"

namespace qd::test {

namespace {

// The file is truncated before the write, so no bytes of a longer earlier library are left after
// the new one.
void WriteEmptyScreens() {
  OpenFile f("QUORR-DR.SLB", OpenFile::kReadWrite, Share::kNone);
  f.Truncate(0);
  f.WriteAt(0, EncodeScreenLibrary(std::vector<LibraryScreen>(70, LibraryScreen{"empty", ""})));
}

// Rank is the code's first character's index plus 2 and suit is kHearts plus the second's index in
// "HDCS". For example, "TD" gives rank 10 and kHearts + 1, coloured red. The code must hold two
// characters unless it is "**".
Card ParseCard(const std::string& code) {
  if (code == "**") return Card{kJokerSuit, kJokerRank, colour::kRed, 0};
  const std::string ranks = "23456789TJQKA";
  const std::string suits = "HDCS";
  const auto suit = static_cast<std::int16_t>(kHearts + suits.find(code[1]));
  const bool red = suit == kHearts || suit == kDiamonds;
  const auto shade = static_cast<std::int16_t>(red ? colour::kRed : colour::kBlack);
  return Card{suit, static_cast<std::int16_t>(ranks.find(code[0]) + 2), shade, 0};
}

}  // namespace

TableTest::TableTest(bool real_screens) : dir_(real_screens) {
  if (!real_screens) WriteEmptyScreens();
  // A run whose keys have run out ends at the time limit instead of
  // waiting for ever.
  TheVisitClock().door_phase = 2;
  SetTimeLimit(60);
}

TableTest::~TableTest() = default;

void TableTest::Keys(const std::vector<std::string>& keys) {
  // Each text is one key's character, or empty for a read that finds none.
  for (const std::string& k : keys) {
    platform_.keyboard.Gap();
    platform_.keyboard.Type(k.empty() ? Key() : Key(k[0]));
  }
}

// Row and column count from 1, so col - 1 gives the string index: Text(4, 41, 2) reads indices 40
// and 41.
std::string TableTest::Text(int row, int col, int length) const {
  return platform_.Row(row).substr(col - 1, length);
}

// The low four bits are the foreground and bits 4 to 6 the background, so 0x1E reads as 14 on 1.
int TableTest::Foreground(int row, int col) const { return platform_.console.At(row, col).attr & 0x0F; }
int TableTest::Background(int row, int col) const {
  return (platform_.console.At(row, col).attr >> 4) & 0x07;
}

std::string TableTest::CardShown(int card) const {
  const int col = CardColumn(card);
  if (Text(kCardRow + 1, col, 5) == "JOKER") return "JOKER";
  return Text(kCardRow, col, 2);
}

std::string Face(const std::string& code) {
  const Card c = ParseCard(code);
  if (c.suit_code == kJokerSuit) return "JOKER";
  return {code[0], static_cast<char>(c.suit_code)};
}

// Codes fill the deck from position 1, so codes[0] becomes TheDeck()[1]; positions past the list
// are left as they were.
void StackDeck(const std::vector<std::string>& codes) {
  for (std::size_t i = 0; i < codes.size(); ++i) TheDeck()[static_cast<int>(i) + 1] = ParseCard(codes[i]);
}

}  // namespace qd::test
