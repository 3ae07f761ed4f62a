// One hand of a local visit, played through the pseudo-terminal: the
// clock stands at noon, so the cards the game deals are those the random
// sequence gives for that time of day.
#include <gtest/gtest.h>

#include <string>

#include "harness/harness.h"
#include "poker/card_face.h"
#include "poker/deck.h"
#include "poker/random.h"
#include "records/player_record.h"
#include "visit/run.h"

namespace qd::test {
namespace {

// The top row of a card face as the console shows it: rank and suit.
std::string FaceText(const Card& card) {
  const char* const suits[] = {"", "", "", "\u2665", "\u2666", "\u2663", "\u2660"};
  if (card.suit_code == kJokerSuit) return "=====";
  return std::string(1, RankLetter(card.rank)) + suits[card.suit_code];
}

TEST(HandEndToEnd, LocalVisitDealsTheCardsOfTheSeed) {
  // The first deck of a run seeded at 12:00:00.
  ResetRun();
  SeedRandom(12 * 3600.0);
  NewShuffledDeck(1);
  const Deck deck = TheDeck();

  GameDir dir;
  dir.WriteConfig();
  // A title file of the test's own; its last byte is never shown.
  dir.WriteFile("QUORR-DR.ANS", "\x1b[2JTABLE TEST TITLE\r\n\x1a");
  // The clock stands still at noon (no "@"): the seed is exact, and every
  // pause is ended by a key.
  Session game({.dir = dir.path(), .args = {"LOCAL"}, .term = "xterm-256color",
                .faketime = "2026-03-21 12:00:00"});
  game.Start();
  ASSERT_TRUE(game.WaitForText("* Press Any Key to continue *"));
  game.Send(" ");
  ASSERT_TRUE(game.WaitForText("TABLE TEST TITLE"));
  game.Send(" ");  // ends the title's pause
  ASSERT_TRUE(game.WaitForText("Play Today's Hands"));
  game.Send("1");
  ASSERT_TRUE(game.WaitForText("Pays Times The Bet"));
  ASSERT_TRUE(game.console().WaitForQuiet());
  EXPECT_EQ(game.screen().Text(6, 17, 8), "01 OF 10");

  game.Send(" ");  // deal, bet 1
  ASSERT_TRUE(game.WaitForText("Hold Or Discard"));
  ASSERT_TRUE(game.console().WaitForQuiet());
  for (int card = 1; card <= 5; ++card)
    EXPECT_EQ(game.screen().Text(4, 41 + 6 * (card - 1), 2), FaceText(deck[card])) << card;
  EXPECT_EQ(game.screen().Text(8, 11, 15), "            499");

  // Discard cards 2 and 4: positions 6 and 7 take their places.
  for (const char* key : {"6", "7", "6", "6", "7", " "}) {
    game.Send(key);
    ASSERT_TRUE(game.console().WaitForQuiet());
  }
  ASSERT_TRUE(game.WaitForText("You Won:"));
  ASSERT_TRUE(game.console().WaitForQuiet());
  const Card shown[] = {deck[1], deck[6], deck[3], deck[7], deck[5]};
  for (int card = 1; card <= 5; ++card) {
    const std::string face = FaceText(shown[card - 1]);
    EXPECT_EQ(game.screen().Text(4, 41 + 6 * (card - 1), face == "=====" ? 5 : 2), face) << card;
  }
  // 8S QS 9S joker 8D: a pair of Eights, which pays nothing.
  EXPECT_EQ(game.screen().Text(1, 47, 16), "A Pair Of Eights");
  EXPECT_EQ(game.screen().Text(21, 53, 2), " 0");
  EXPECT_EQ(game.screen().Text(8, 11, 15), "            499");
  EXPECT_EQ(game.screen().Text(6, 17, 8), "02 OF 10");

  game.Send("q");
  ASSERT_TRUE(game.WaitForText("Quit Game"));
  game.Send("y");
  ASSERT_TRUE(game.console().WaitForQuiet());
  game.Send("n");
  ASSERT_TRUE(game.WaitForExit());
  EXPECT_EQ(game.exit_code(), 0);
  const std::string bytes = dir.ReadFile(kPlayerFile);
  ASSERT_EQ(bytes.size(), kPlayerRecordLength);
  const PlayerRecord saved = DecodePlayerRecord(bytes);
  EXPECT_EQ(saved.hands_played, 2);
  EXPECT_EQ(saved.hands_left, 9);  // the hand quit is given back
}

}  // namespace
}  // namespace qd::test
