/*
 * Checks the score card that ShowScoreCard draws from the player file and the champion record. The
 * checks cover the champion lines' columns, each player row's layout, paging ten players to a
 * screen with a continue/abort question, and the closing prompt. ShowScoreCard(true) saves the
 * current player's record before the card is drawn.
 */
#include "scores/score_card.h"

#include <gtest/gtest.h>

#include "scores_fixture.h"

namespace qd::test {
namespace {

class ScoreCardTest : public ScoresTest {
 protected:
  // A first-run champion record, so the card shows "Nobody with 0" and "No Champ with 0".
  ScoreCardTest() { TheChampionRecord() = FirstRunChampionRecord(Date{2026, 3, 21}); }
};

TEST_F(ScoreCardTest, FirstRunChampionLinesStartAtColumns23And20) {
  EXPECT_EQ(Run([] { ShowScoreCard(false); }), Outcome::kStopped);
  EXPECT_EQ(ColumnOf(1, "- Quorrel Draw Score Card -"), 30);
  EXPECT_EQ(ColumnOf(3, "All Time Champion is Nobody with 0"), 23);
  EXPECT_EQ(ColumnOf(5, "Last Months Champion is No Champ with 0"), 20);
  // No players: the frame, no lines, and the closing prompt.
  EXPECT_EQ(Trimmed(10), "");
  EXPECT_EQ(ColumnOf(21, "Press any key to continue..."), 26);
}

TEST_F(ScoreCardTest, PlayerLinesKeepTheirColumns) {
  WritePlayers(kPlayerFile, {{"Bob Smith", 500, "03-22-2026", 22},
                             {"Ada Lovelace", 1234567, "03-02-2026", 2},
                             {"Cy Young", 1234567, "03-01-2026", 31},
                             {"Rich Quick", 123456789012, "03-13-2026", 3}});
  EXPECT_EQ(Run([] { ShowScoreCard(false); }), Outcome::kStopped);
  // The last-played day is shown as an ordinal (13th), and days played is the last column. In the
  // tie at 1,234,567, Ada stays ahead of Cy.
  EXPECT_EQ(Trimmed(10), "  1. Rich Quick             123,456,789K   13th      3");
  EXPECT_EQ(Trimmed(11), "  2. Ada Lovelace              1,234,567    2nd      2");
  EXPECT_EQ(Trimmed(12), "  3. Cy Young                  1,234,567    1st     31");
  EXPECT_EQ(Trimmed(13), "  4. Bob Smith                       500   22nd     22");
}

TEST_F(ScoreCardTest, PagesTenPlayersAtATime) {
  // Ten players fit one page; the eleventh comes after the question, alone
  // on the first row of the cleared list.
  struct Case {
    int players;
    bool asks_to_go_on;
    std::string row_10;
  };
  for (const Case& c : {Case{10, false, "  1. Player 1"}, Case{11, true, " 11. Player 11"}}) {
    SCOPED_TRACE(c.players);
    std::filesystem::remove(kPlayerFile);
    WritePlayers(kPlayerFile, NumberedPlayers(c.players));
    line_.drawn.clear();
    // Any key other than abort, here "x", goes on to the second page.
    if (c.asks_to_go_on) line_.Type("x");
    EXPECT_EQ(Run([] { ShowScoreCard(false); }), Outcome::kStopped);
    EXPECT_EQ(Count(line_.drawn, "*** \x1b[1;37m[ ]ontinue   [ ]bort \x1b[1;31m***"), c.asks_to_go_on ? 1u : 0u);
    EXPECT_EQ(Trimmed(10).substr(0, c.row_10.size()), c.row_10);
    // Rows 11 to 19 are blank only on the second page, where Player 11 sits alone on row 10.
    for (int row = 11; row <= 19; ++row) EXPECT_EQ(Trimmed(row).empty(), c.asks_to_go_on) << row;
    EXPECT_EQ(ColumnOf(21, "Press any key to continue..."), 26);
    // Twenty-five spaces before column 26, plus the 28 characters of "Press any key to
    // continue...".
    EXPECT_EQ(Trimmed(21).size(), 25u + 28u);
  }
}

TEST_F(ScoreCardTest, AbortAtTheQuestionReturnsAtOnceInEitherCase) {
  WritePlayers(kPlayerFile, NumberedPlayers(25));
  for (const char* key : {"A", "a"}) {
    line_.Type(key);
    // Both "A" and "a" abort at the question, and the closing prompt is never drawn.
    EXPECT_EQ(Run([] { ShowScoreCard(false); }), Outcome::kReturned) << key;
    EXPECT_EQ(Count(line_.drawn, "Press any key"), 0u);
  }
}

TEST_F(ScoreCardTest, AfterPlayTheRecordIsSavedFirstAndMayBecomeChampion) {
  WriteChampion(FirstRunChampionRecord(Date{2026, 3, 1}));
  WritePlayers(kPlayerFile, NumberedPlayers(2));
  // The current player, number 2, now has 7777. That beats the first-run champion, so the saved
  // record becomes champion and ranks first.
  LoadCurrent(2, {"Player 2", 7777});
  // The space answers the closing prompt, so the run returns.
  line_.Type(" ");
  EXPECT_EQ(Run([] { ShowScoreCard(true); }), Outcome::kReturned);
  EXPECT_EQ(ReadPlayers(kPlayerFile)[1].score, MoneyFromUnits(7777));
  EXPECT_EQ(ColumnOf(3, "All Time Champion is Player 2 with 7,777"), 20);
  EXPECT_EQ(ColumnOf(10, "1. Player 2"), 3);
}

}  // namespace
}  // namespace qd::test
