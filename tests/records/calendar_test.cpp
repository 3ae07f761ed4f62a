// The calendar screen: frame, month name, marks, and the sixth row.
#include "records/calendar.h"

#include <gtest/gtest.h>

#include "common/cp437.h"
#include "records/player_file.h"
#include "records/visit_state.h"
#include "records_fixture.h"

namespace qd {
namespace {

// Weekday 0 is Sunday at column 20; each weekday adds 6 columns and each week 2 rows from row 6.
// For day 31 from a Friday, position 5 + 30 = 35 is week 5, which gives row 16 and column 20.
TEST(CalendarCellTest, WeeksRunDownEveryOtherRow) {
  struct Case {
    int day, first_weekday;
    CalendarCell cell;
  };
  const Case cases[] = {
      {1, 0, {6, 20}},  {7, 0, {6, 56}},   {8, 0, {8, 20}},   {28, 0, {12, 56}},
      {1, 6, {6, 56}},  {2, 6, {8, 20}},
      {31, 5, {16, 20}},  // a 31-day month from a Friday needs a sixth row
      {30, 6, {16, 20}},  // so does a 30-day month from a Saturday
      {31, 6, {16, 26}},
  };
  for (const Case& c : cases) EXPECT_EQ(CalendarCellOf(c.day, c.first_weekday), c.cell) << c.day;
}

class CalendarTest : public test::RecordsTest {
 protected:
  CalendarTest() { test::WriteStandInScreens(); }

  // The clock is set to 10:00 of the date; today, the make-up allowance and the day map are then
  // set before drawing.
  void Show(const Date& date, int today, const std::string& day_map, bool play_ahead, int extra_days) {
    platform_.clock.Set(date, 10 * 3600);
    TheVisitState().today = static_cast<std::int16_t>(today);
    TheVisitState().extra_days_per_day = static_cast<std::int16_t>(extra_days);
    TheCurrentPlayerState().record.day_map = day_map;
    ShowCalendar(play_ahead);
  }

  // Rows 4 to 19, columns 15 to 65, as the sysop sees them.
  std::vector<std::string> Picture() const {
    std::vector<std::string> rows;
    // Columns 15 to 65 are string indices 14 to 64. Cp437ToUtf8 turns the box characters into the
    // UTF-8 ones in the expected rows.
    for (int row = 4; row <= 19; ++row) rows.push_back(Cp437ToUtf8(platform_.Row(row).substr(14, 51)));
    return rows;
  }
  // Colour returns the whole attribute byte, background included.
  int Colour(int row, int col) const { return platform_.console.At(row, col).attr; }
};

TEST_F(CalendarTest, MakeUpModeOfAMonthStartingOnASaturday) {
  // August 2026 starts on a Saturday, with days 1, 3 and 12 played and today the 12th. In make-up
  // mode, days after today show U. Its sixth row holds the 30th and the 31st, and the 31st's cell
  // covers the start of the legend.
  Show(Date{2026, 8, 12}, 12, "XOXOOOOOOOOXOOOOOOOOOOOOOOOOOOO", false, 5);
  const std::vector<std::string> expected = {
      "      Sun   Mon   Tue   Wed   Thu   Fri   Sat      ",
      "    ╔═════╤═════╤═════╤═════╤═════╤═════╤═════╗    ",
      "╓───╢     │     │     │     │     │     │ 1 X ╟───╖",
      "║   ╟─────┼─────┼─────┼─────┼─────┼─────┼─────╢   ║",
      "║   ║ 2 O │ 3 X │ 4 O │ 5 O │ 6 O │ 7 O │ 8 O ║   ║",
      "║ A ╟─────┼─────┼─────┼─────┼─────┼─────┼─────╢ S ║",
      "║ U ║ 9 O │10 O │11 O │12 X │13 U │14 U │15 U ║ T ║",
      "║ G ╟─────┼─────┼─────┼─────┼─────┼─────┼─────╢ A ║",
      "║ U ║16 U │17 U │18 U │19 U │20 U │21 U │22 U ║ T ║",
      "║ S ╟─────┼─────┼─────┼─────┼─────┼─────┼─────╢ U ║",
      "║ T ║23 U │24 U │25 U │26 U │27 U │28 U │29 U ║ S ║",
      "║   ╟─────┼─────┴─────┴─────┴─────┴─────┴─────╢   ║",
      "║   ║30 U │31 Ulayable X=Played U=Unplayable  ║   ║",
      "║   ╟─────┘  05 Make-Up Days Allowed Per Day  ║   ║",
      "║   ║                                         ║   ║",
      "╚═══╩═════════════════════════════════════════╩═══╝",
  };
  EXPECT_EQ(Picture(), expected);

  EXPECT_EQ(Colour(4, 21), 0x0F);   // weekday names
  EXPECT_EQ(Colour(5, 19), 0x02);   // frame
  EXPECT_EQ(Colour(9, 17), 0x0F);   // month name
  EXPECT_EQ(Colour(9, 63), 0x0F);   // STATUS
  EXPECT_EQ(Colour(9, 65), 0x02);
  EXPECT_EQ(Colour(10, 38), 0x07);  // today's number
  EXPECT_EQ(Colour(10, 44), 0x0F);  // another day's number
  EXPECT_EQ(Colour(10, 41), 0x0C);  // X
  EXPECT_EQ(Colour(10, 47), 0x03);  // U
  EXPECT_EQ(Colour(8, 23), 0x0E);   // O
  EXPECT_EQ(Colour(16, 26), 0x0F);  // the 31st over the legend
  EXPECT_EQ(Colour(16, 29), 0x03);  // what is left of "Playable"
  EXPECT_EQ(Colour(17, 31), 0x03);
}

TEST_F(CalendarTest, PlayAheadModeOfAMonthStartingOnAFriday) {
  // May 2026 starts on a Friday. In play-ahead mode, days after today show O, and the 31st alone
  // in the sixth row leaves the legend whole.
  Show(Date{2026, 5, 4}, 4, "OXOOXOOOOOOOOOOOOOOOOOOOOOOOOOX", true, 12);
  const std::vector<std::string> expected = {
      "      Sun   Mon   Tue   Wed   Thu   Fri   Sat      ",
      "    ╔═════╤═════╤═════╤═════╤═════╤═════╤═════╗    ",
      "╓───╢     │     │     │     │     │ 1 O │ 2 X ╟───╖",
      "║   ╟─────┼─────┼─────┼─────┼─────┼─────┼─────╢   ║",
      "║   ║ 3 O │ 4 O │ 5 X │ 6 O │ 7 O │ 8 O │ 9 O ║   ║",
      "║   ╟─────┼─────┼─────┼─────┼─────┼─────┼─────╢ S ║",
      "║   ║10 O │11 O │12 O │13 O │14 O │15 O │16 O ║ T ║",
      "║ M ╟─────┼─────┼─────┼─────┼─────┼─────┼─────╢ A ║",
      "║ A ║17 O │18 O │19 O │20 O │21 O │22 O │23 O ║ T ║",
      "║ Y ╟─────┼─────┼─────┼─────┼─────┼─────┼─────╢ U ║",
      "║   ║24 O │25 O │26 O │27 O │28 O │29 O │30 O ║ S ║",
      "║   ╟─────┼─────┴─────┴─────┴─────┴─────┴─────╢   ║",
      "║   ║31 X │ O=Playable X=Played U=Unplayable  ║   ║",
      "║   ╟─────┘  12 Make-Up Days Allowed Per Day  ║   ║",
      "║   ║                                         ║   ║",
      "╚═══╩═════════════════════════════════════════╩═══╝",
  };
  EXPECT_EQ(Picture(), expected);
}

TEST_F(CalendarTest, MonthNamesAreCentredDownTheSide) {
  struct Case {
    int month;
    int first_row;
    std::string name;
  };
  // Names are centred on row 12: the first row is 12 minus half the length, rounded down. For
  // example, MARCH gives 12 - 2 = 10 and SEPTEMBER gives 12 - 4 = 8.
  const Case cases[] = {{5, 11, "MAY"}, {6, 10, "JUNE"}, {3, 10, "MARCH"}, {8, 9, "AUGUST"}, {9, 8, "SEPTEMBER"}};
  for (const Case& c : cases) {
    Show(Date{2026, c.month, 1}, 1, std::string(31, 'O'), false, 0);
    std::string column;
    // Column 17 of rows 7 to 18 is read as one 12-character string.
    for (int row = 7; row <= 18; ++row) column += static_cast<char>(platform_.console.At(row, 17).ch);
    std::string expected(12, ' ');
    // Row 7 is index 0, so the name is placed at first_row - 7 in a string of 12 spaces.
    expected.replace(static_cast<std::size_t>(c.first_row - 7), c.name.size(), c.name);
    EXPECT_EQ(column, expected) << c.name;
  }
}

}  // namespace
}  // namespace qd
