// One hand at the table, from the bet to the payout, on the fake console:
// what the deal takes, which cards the draw brings, and where the name, the
// win and the bank are written.
#include "poker/hand_play.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "poker/deck.h"
#include "poker/random.h"
#include "table_fixture.h"

namespace qd::test {
namespace {

class HandPlayTest : public TableTest {
 protected:
  // Plays one hand from the bet stage; keys that are not play keys are
  // collected.
  HandEnd Play(Money& score) {
    return BetStage(score, [this](Key key, TableStage) {
      other_keys_.push_back(key);
      return KeyOutcome::kContinue;
    });
  }

  std::vector<Key> other_keys_;
};

TEST_F(HandPlayTest, DiscardsAreReplacedFromPositionSixInOrder) {
  // This seed deals JS AD 5D 7C JD, then 8D TS 2D 3D 7H.
  SeedRandom(45296.99999);
  StartHand();
  ResetBet();
  Money score = MoneyFromUnits(500);
  // Left from card 1 wraps to card 5, which is discarded; right wraps back
  // to card 1, right again to card 2, discarded; unknown keys go elsewhere.
  Keys({" ", "4", "9", "6", "X", "6", "7", " "});
  EXPECT_EQ(Play(score), HandEnd::kPaid);

  EXPECT_EQ(CardShown(1), Face("JS"));
  EXPECT_EQ(CardShown(2), Face("8D"));  // position 6
  EXPECT_EQ(CardShown(3), Face("5D"));
  EXPECT_EQ(CardShown(4), Face("7C"));
  EXPECT_EQ(CardShown(5), Face("TS"));  // position 7
  EXPECT_EQ(other_keys_, std::vector<Key>{Key('X')});
  // Labels: card 2 still selected, card 5 left in the normal colours.
  EXPECT_EQ(Text(kLabelRow, 48, 4), "DISC");
  EXPECT_EQ(Foreground(kLabelRow, 48), 12);
  EXPECT_EQ(Text(kLabelRow, 66, 4), "DISC");
  EXPECT_EQ(Foreground(kLabelRow, 66), 10);
  EXPECT_EQ(Text(kLabelRow, 42, 4), "HOLD");
  EXPECT_EQ(Foreground(kLabelRow, 42), 10);
  EXPECT_EQ(Background(kLabelRow, 42), 3);
  // Jack High pays nothing: the bet of 1 is lost.
  EXPECT_EQ(score, MoneyFromUnits(499));
  EXPECT_EQ(Text(1, 50, 9), "Jack High");
  EXPECT_EQ(Text(21, 53, 2), " 0");
  EXPECT_EQ(Text(8, 11, 15), "            499");
  EXPECT_EQ(Background(8, 11), 7);
  EXPECT_EQ(TheTableState().win, 0);
  EXPECT_EQ(TheTableState().payout_code, 0);
}

TEST_F(HandPlayTest, NameWinAndBankStandAtTheirColumns) {
  struct Case {
    std::vector<std::string> cards;
    std::vector<std::string> bet_keys;
    std::string name;
    int name_col;
    std::string win;
    int win_col;
    std::string bank;
    int score;
  };
  const Case cases[] = {
      {{"7H", "7D", "7S", "KC", "2D"}, {}, "Three Of A Kind", 48, " 10", 52, "509", 509},
      {{"KH", "KD", "KS", "KC", "2D"}, {}, "Four Of A Kind", 48, " 500", 52, "999", 999},
      // Bet 10: a pair of Jacks shows " 20", the bank gains 10 net.
      {{"JH", "JD", "9S", "4C", "2D"}, {"8", "8"}, "A Pair Of Jacks", 48, " 20", 52, "510", 510},
      {{"TH", "TD", "9S", "4C", "2D"}, {"8", "8"}, "A Pair Of Tens", 48, " 0", 53, "490", 490},
      {{"KH", "KD", "7S", "7C", "2D"}, {}, "A Pair Of Kings & Sevens", 43, " 5", 53, "504", 504},
      {{"**", "**", "**", "**", "**"}, {}, "BANKRUPT! High Flush", 45, " 80", 52, "579", 579},
      // Bet 100 ("2" from 1 with 500 in the bank).
      {{"AH", "KH", "QH", "JH", "TH"}, {"2"}, "Ace High Straight Flush", 44, " 100000", 50, "100,400",
       100400},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TheTableState() = TableState{};
    ResetBet();
    TheDeck() = BuildDeck(1);
    StackDeck(c.cards);
    Money score = MoneyFromUnits(500);
    Keys(c.bet_keys);
    Keys({" ", " "});  // deal, then draw holding all five
    EXPECT_EQ(Play(score), HandEnd::kPaid);
    for (int card = 1; card <= 5; ++card) EXPECT_EQ(CardShown(card), Face(c.cards[card - 1]));
    const int name_len = static_cast<int>(c.name.size());
    EXPECT_EQ(Text(1, c.name_col - 1, name_len + 2), " " + c.name + " ");
    EXPECT_EQ(Foreground(1, c.name_col), 14);
    EXPECT_EQ(Background(1, c.name_col), 0);
    const int win_len = static_cast<int>(c.win.size());
    EXPECT_EQ(Text(21, c.win_col - 1, win_len + 2), " " + c.win + " ");
    EXPECT_EQ(Foreground(21, c.win_col + 1), 14);
    EXPECT_EQ(Text(8, 26 - static_cast<int>(c.bank.size()), static_cast<int>(c.bank.size())), c.bank);
    EXPECT_EQ(score, MoneyFromUnits(c.score));
  }
}

TEST_F(HandPlayTest, ABetAboveTheBankIsRefusedAtTheDeal) {
  // The bet of 100 stayed selected from a richer hand; the bank is 60.
  ResetBet();
  TheTableState().bet_index = 5;
  TheTableState().bet_amount = 100;
  TheTableState().bet_column = 25;
  TheTableState().bet = MoneyFromUnits(100);
  TheDeck() = BuildDeck(1);
  StackDeck({"QD", "9H", "7C", "4S", "2H"});
  Money score = MoneyFromUnits(60);
  // Refused; "" is the key the pause throws away; "2" lowers to 50; deal
  // and draw.
  Keys({" ", "", "2", " ", " "});
  EXPECT_EQ(Play(score), HandEnd::kPaid);

  const std::string& sent = Sent();
  EXPECT_NE(sent.find("You don't have enough money"), std::string::npos);
  EXPECT_NE(sent.find("to bet this amount. Please"), std::string::npos);
  EXPECT_NE(sent.find("select a lower amount."), std::string::npos);
  for (int row = 19; row <= 23; ++row) EXPECT_EQ(Text(row, 1, 32), std::string(32, ' ')) << row;
  EXPECT_EQ(Text(9, 24, 4), " 100");
  EXPECT_EQ(Foreground(9, 25), 10);
  EXPECT_EQ(Text(9, 20, 3), " 50");
  EXPECT_EQ(Foreground(9, 21), 12);
  EXPECT_EQ(score, MoneyFromUnits(10));  // 60 - 50, Queen High
  EXPECT_EQ(Text(1, 50, 10), "Queen High");
}

}  // namespace
}  // namespace qd::test
