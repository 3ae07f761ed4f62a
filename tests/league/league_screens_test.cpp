/*
 * Checks the league screens: the texts of one standings row and one member-list row, then
 * ShowLeagueStandings and ShowWhosWho driven by keys typed on the fake platform. Each screen pages
 * its list, waiting for a key at every page break and once more at the closing prompt, and "A" at
 * a pause ends the display at once. The tests count the keys left unread to tell how many prompts
 * there were, and read fixed rows and columns to place the entries.
 */
#include "league/league_screens.h"

#include <gtest/gtest.h>

#include <limits>

#include "league/league_fixture.h"

namespace qd::test {
namespace {

// Each row is its texts joined: the place right-aligned in three columns with a period, the name,
// the score with commas, the days, then the BBS name.
TEST(StandingsRowTexts, ColumnsOfOneRow) {
  struct Case {
    int place;
    std::int64_t score;
    int days;
    std::string row;
  } cases[] = {
      {1, 12345, 4, "  1.  Alice Smith              12,345         4    MOONBASE"},
      {10, 0, 31, " 10.  Alice Smith                   0        31    MOONBASE"},
      {100, 5, 1, "100.  Alice Smith                   5         1    MOONBASE"},
      // 999,999,999 is 11 characters: the column is full, no leading space.
      {7, 999999999, 12, "  7.  Alice Smith         999,999,999        12    MOONBASE"},
      // Wider scores borrow from the days column; the BBS name stays put.
      {7, 2147483647, 12, "  7.  Alice Smith         2,147,483,647      12    MOONBASE"},
      {7, -2147483648LL, 12, "  7.  Alice Smith         -2,147,483,648     12    MOONBASE"},
  };
  for (const Case& c : cases) {
    std::string row;
    for (const std::string& t : StandingsRowTexts(c.place, Score("MOONBASE", "Alice Smith", c.score, 3, c.days)))
      row += t;
    EXPECT_EQ(row, c.row) << c.score;
  }
  // A BBS name is cut to 25 characters; the name to 20, padding kept.
  std::vector<std::string> t = StandingsRowTexts(1, Score(std::string(40, 'B'), std::string(30, 'n'), 1));
  EXPECT_EQ(t[1], std::string(20, 'n'));
  // The BBS piece is four spaces of gap followed by the 25 kept characters.
  EXPECT_EQ(t[4], "    " + std::string(25, 'B'));
}

TEST(WhosWhoRowTexts, EightyColumnsInTheListOrder) {
  WhosWhoRecord m;
  m.line2 = "Moonbase BBS with a very long name indeed";
  m.line3 = "Sam Sysop";
  m.line4 = "+1-555-0100-999";
  m.line5 = "Tucson, Arizona, USA";
  std::string row;
  for (const std::string& t : WhosWhoRowTexts(m)) row += t;
  // The row joins the BBS name, the sysop, the location (line5) and the phone (line4) in that
  // order, each cut to its column, 80 characters in all.
  EXPECT_EQ(row,
            "Moonbase BBS with a very  Sam Sysop           Tucson, Arizona, US  +1-555-0100-9");
  EXPECT_EQ(row.size(), 80u);
}

class LeagueScreensTest : public LeagueTest {
 protected:
  LeagueScreensTest() : LeagueTest(true) {}
  // Players P1 ... Pn with falling scores.
  void WriteMaster(int n) {
    std::vector<LeagueScoreRecord> records;
    // Scores 9999, 9998 and so on, so file order is also ranking order.
    for (int i = 1; i <= n; ++i) records.push_back(Score("MOONBASE", "P" + std::to_string(i), 10000 - i));
    Write("MASTER.QD", Encode(records));
  }
  void WriteMembers(int n) {
    std::string bytes;
    for (int i = 1; i <= n; ++i) {
      WhosWhoRecord m;
      m.header = "#" + std::to_string(i);
      m.line2 = "Member " + std::to_string(i);
      bytes += EncodeWhosWho(m);
    }
    Write("WHOSWHO.DAT", bytes);
  }
  void Keys(const std::string& keys) { platform_.line.Type(keys); }
  bool KeysLeft() { return !platform_.line.input.empty(); }
  std::string Row(int r) { return platform_.Row(r); }
  bool Shows(int r, const std::string& text) { return Row(r).find(text) != std::string::npos; }
};

TEST_F(LeagueScreensTest, TwelveEntriesFitOnePageWithoutAPause) {
  WriteMaster(12);
  Keys("xy");
  ShowLeagueStandings();
  EXPECT_TRUE(KeysLeft());  // only the closing prompt took a key
  // Page rows start at 10, so twelve entries end at row 21.
  EXPECT_EQ(Row(10).substr(1, 10), "  1.  P1  ");
  EXPECT_EQ(Row(21).substr(1, 10), " 12.  P12 ");
  EXPECT_EQ(TrimRight(Row(23)), "");  // the closing prompt was erased
}

TEST_F(LeagueScreensTest, ThirteenEntriesPauseOnceAndPlaceThirteenTopsPageTwo) {
  WriteMaster(13);
  // "x" answers the page break after place 12 and "y" the closing prompt.
  Keys("xy");
  ShowLeagueStandings();
  EXPECT_FALSE(KeysLeft());
  // Page two starts again at row 10, with place 13 alone on it.
  EXPECT_EQ(Row(10).substr(1, 10), " 13.  P13 ");
  EXPECT_EQ(TrimRight(Row(11)), "");
}

TEST_F(LeagueScreensTest, AnsweringThePauseWithAEndsAtOnce) {
  WriteMaster(13);
  Keys("a");
  ShowLeagueStandings();
  EXPECT_TRUE(Shows(23, "bort, Any Key for More"));  // screen 19 still stands
  EXPECT_FALSE(Shows(23, "Press Any Key"));      // no closing prompt
  EXPECT_EQ(Row(21).substr(1, 10), " 12.  P12 ");
}

TEST_F(LeagueScreensTest, PlaceOneHundredAndEqualScoresInFileOrder) {
  std::vector<LeagueScoreRecord> records;
  // P1 to P99 all score 5 and P100 scores 1, so the ties keep file order and P100 comes last.
  for (int i = 1; i <= 100; ++i) records.push_back(Score("MOONBASE", "P" + std::to_string(i), i == 100 ? 1 : 5));
  Write("MASTER.QD", Encode(records));
  Keys("123456789");  // eight pauses and the closing prompt
  ShowLeagueStandings();
  EXPECT_FALSE(KeysLeft());
  // 100 entries at 12 a page: page nine holds places 97 to 100 on rows 10 to 13.
  EXPECT_EQ(Row(12).substr(1, 10), " 99.  P99 ");
  EXPECT_EQ(Row(13).substr(1, 11), "100.  P100 ");
}

TEST_F(LeagueScreensTest, ChampionUpdateTimeAndHarmlessNames) {
  Write("TIMESTMP.DAT", "03-21-2026 12:05:09\r\n");
  // The IBBS.CHP lines give the champion's name, score, a number and the BBS, shown on row 5.
  Write("IBBS.CHP", "Old Champ           \r\n1,234\r\n9\r\nOLD \x1b[5mBBS\r\n");
  Write("MASTER.QD", Encode({Score("EVIL\x1b[2JBBS", "Mal\x07ory", 50)}));
  Keys("x");
  ShowLeagueStandings();
  EXPECT_EQ(Row(3).substr(14, 48), "Last InterBBS Update was on  03-21-2026 12:05:09");
  EXPECT_EQ(Row(5).substr(7, 20), "Old Champ           ");
  EXPECT_EQ(Row(5).substr(30, 5), "1,234");
  EXPECT_EQ(Row(5).substr(46, 1), "9");
  EXPECT_EQ(Row(5).substr(53, 11), "OLD .[5mBBS");
  // Escape and bell bytes are shown as ".", so a name cannot move the cursor or ring the caller's
  // terminal.
  EXPECT_TRUE(Shows(10, "Mal.ory")) << Row(10);
  EXPECT_TRUE(Shows(10, "EVIL.[2JBBS")) << Row(10);
  // The caller's terminal gets the same harmless texts.
  const std::string& sent = platform_.line.drawn;
  EXPECT_NE(sent.find("EVIL.[2JBBS"), std::string::npos);
  EXPECT_NE(sent.find("Mal.ory"), std::string::npos);
  EXPECT_NE(sent.find("OLD .[5mBBS"), std::string::npos);
  EXPECT_EQ(sent.find('\x07'), std::string::npos);
}

TEST_F(LeagueScreensTest, NoLeagueFilesShowAnEmptyTableAndCreateNothing) {
  Keys("x");
  ShowLeagueStandings();
  // With no TIMESTMP.DAT, the update line reads Not Updated.
  EXPECT_EQ(Row(3).substr(14, 40), "Last InterBBS Update was on  Not Updated");
  EXPECT_FALSE(KeysLeft());  // the closing prompt took its key
  EXPECT_FALSE(Exists("MASTER.QD"));
  Keys("x");
  ShowWhosWho();
  EXPECT_FALSE(KeysLeft());
  EXPECT_FALSE(Exists("WHOSWHO.DAT"));
}

TEST_F(LeagueScreensTest, MemberListPagesFourteenAtATime) {
  WriteMembers(15);
  Keys("xy");
  ShowWhosWho();
  EXPECT_FALSE(KeysLeft());
  // Member-list rows start at 7, fourteen to a page: member 15 opens page two alone.
  EXPECT_EQ(Row(7).substr(0, 10), "Member 15 ");
  EXPECT_EQ(TrimRight(Row(8)), "");

  WriteMembers(14);
  Keys("xy");
  ShowWhosWho();
  // Fourteen members fit one page, so only "x" is read, by the closing prompt.
  EXPECT_TRUE(KeysLeft());
  EXPECT_EQ(Row(20).substr(0, 10), "Member 14 ");

  // Clears the unread "y" so it cannot answer the next run's pause.
  platform_.line.input.clear();
  WriteMembers(30);
  Keys("A");
  ShowWhosWho();
  EXPECT_TRUE(Shows(23, "bort, Any Key for More"));
  // "A" at the first pause stops with page one, members 1 to 14, still shown.
  EXPECT_EQ(Row(20).substr(0, 10), "Member 14 ");
}

}  // namespace
}  // namespace qd::test
