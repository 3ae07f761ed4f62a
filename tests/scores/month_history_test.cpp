/*
 * Drives ShowMonthHistory from its month chooser with keys typed ahead. TypeAtMenu puts a key that
 * may be lost before the real ones. Each archive is a player file written under
 * PlayerArchiveName(month). The checks cover the chooser redraw, paging ten rows per screen with
 * the more prompt, and leaving on "q" or abort.
 */
#include "scores/month_history.h"

#include <gtest/gtest.h>

#include "door/screen.h"
#include "scores_fixture.h"

namespace qd::test {
namespace {

using MonthHistoryTest = ScoresTest;

// The ANSI clear-screen sequence; counting it in the drawn output counts full screen draws.
const std::string kClear = "\x1b[2J";

TEST_F(MonthHistoryTest, AMonthWithoutArchiveRedrawsTheChooserWithoutAMessage) {
  TypeAtMenu("c");
  EXPECT_EQ(Run(ShowMonthHistory), Outcome::kStopped);
  // Drawn twice, and the second time it is the chooser alone again.
  EXPECT_EQ(Count(line_.drawn, kClear), 2u);
  std::vector<std::string> shown;
  for (int row = 1; row <= 23; ++row) shown.push_back(platform_.Row(row));
  // Redrawing the chooser straight away gives the rows that the second draw must match.
  ShowScreen(Screen::kMonthChooser, true);
  for (int row = 1; row <= 23; ++row) EXPECT_EQ(shown[static_cast<std::size_t>(row - 1)], platform_.Row(row)) << row;
  TypeAtMenu("q");
  EXPECT_EQ(Run(ShowMonthHistory), Outcome::kReturned);
}

TEST_F(MonthHistoryTest, ListsTheArchiveAndGoesBackToTheChooser) {
  std::vector<TestPlayer> players = NumberedPlayers(11);
  // After sorting by score, Wide Load (123,456,789) comes ahead of Rich Quick. Too wide a score is
  // shown in thousands, as 123,456K.
  players[0] = {"Rich Quick", 1234567, "02-28-2026", 31};
  players[1] = {"Wide Load", 123456789, "02-27-2026", 5};
  WritePlayers(PlayerArchiveName(2), players);
  TypeAtMenu("B");
  EXPECT_EQ(Run(ShowMonthHistory), Outcome::kStopped);
  EXPECT_EQ(ColumnOf(1, "February"), 50);
  EXPECT_EQ(Trimmed(10), "  1.  Wide Load             123,456K           5");
  EXPECT_EQ(Trimmed(11), "  2.  Rich Quick           1,234,567          31");
  // Row 19 holds the tenth entry: with 11 players, Player 10 has (11 - 10 + 1) * 1000 = 2,000.
  EXPECT_EQ(Trimmed(19), " 10.  Player 10                2,000           1");
  EXPECT_NE(Trimmed(21).find("[C]ontinue   [A]bort"), std::string::npos);

  // Next page, then the end of the list, then the chooser again.
  TypeAtMenu("B  ");
  EXPECT_EQ(Run(ShowMonthHistory), Outcome::kStopped);
  EXPECT_EQ(Count(line_.drawn, "Press any key to continue..."), 1u);
  EXPECT_NE(platform_.Row(2).find("Past Months"), std::string::npos);
}

TEST_F(MonthHistoryTest, AnEmptyArchiveShowsNoLinesAndAbortLeavesTheViewer) {
  WritePlayers(PlayerArchiveName(12), {});
  TypeAtMenu("L");
  EXPECT_EQ(Run(ShowMonthHistory), Outcome::kStopped);
  EXPECT_EQ(ColumnOf(1, "December"), 50);
  EXPECT_EQ(Trimmed(10), "");
  EXPECT_EQ(ColumnOf(21, "Press any key to continue..."), 26);

  WritePlayers(PlayerArchiveName(1), NumberedPlayers(12));
  TypeAtMenu("Aa");
  EXPECT_EQ(Run(ShowMonthHistory), Outcome::kReturned);
}

}  // namespace
}  // namespace qd::test
