/*
 * Draws the month's calendar screen. ShowCalendar shows the calendar screen first, then prints
 * everything over it at fixed rows and columns: the box, weekday headings, STATUS letters and key
 * from DrawFrame, the month's name from DrawMonthName, and each day's number and mark at the cell
 * CalendarCellOf gives. The marks come from the current player's record through CalendarMark.
 */
#include "records/calendar.h"

#include <string>

#include "common/colours.h"
#include "common/cp437.h"
#include "common/text.h"
#include "door/screen.h"
#include "door/terminal.h"
#include "door/visit_clock.h"
#include "records/player_file.h"
#include "records/visit_state.h"

namespace qd {

using namespace colour;

namespace {

using namespace cp437;

// Frame pieces that join double verticals to single lines.
constexpr char kDoubleDownSingleHorizontal = '\xD1';  // top edge over a cell border
constexpr char kDoubleVerticalSingleLeft = '\xB6';
constexpr char kDoubleVerticalSingleRight = '\xC7';
constexpr char kDoubleDownSingleRight = '\xD6';
constexpr char kDoubleDownSingleLeft = '\xB7';
constexpr char kDoubleUpHorizontal = '\xCA';
constexpr char kCross = '\xC5';
constexpr char kSingleUpHorizontal = '\xC1';

// The frame rows start at this column. Day cells start at row 6, column 20, stepping as
// CalendarCellOf computes.
constexpr int kFrameCol = 15;
constexpr int kFirstDayRow = 6;
constexpr int kFirstDayCol = 20;

std::string Run(char c, int n) { return std::string(static_cast<std::size_t>(n), c); }

// `n` in decimal, filled on the left with `fill` to two characters.
std::string TwoWide(int n, char fill) {
  // Single digits get `fill` in front: 7 with '0' gives "07", and 7 with ' ' gives " 7". The
  // number 12 and any negative number print as they are.
  if (n >= 0 && n < 10) return std::string{fill, static_cast<char>('0' + n)};
  return std::to_string(n);
}

// `count` pieces `piece` joined by `joint`.
std::string Joined(const std::string& piece, char joint, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) {
    // The joint goes only between pieces, so 7 cells get 6 joints, and a count of 0 gives an empty
    // string.
    if (i > 0) out += joint;
    out += piece;
  }
  return out;
}

const std::string kSide = std::string(1, kDoubleVertical) + "   ";  // left edge and month column
const std::string kCells = Joined("     ", kVertical, 7);
const std::string kRule = Joined(Run(kHorizontal, 5), kCross, 7);

std::string GridRule() { return kSide + kDoubleVerticalSingleRight + kRule + kDoubleVerticalSingleLeft; }
std::string GridCells() { return kSide + kDoubleVertical + kCells + kDoubleVertical; }

void DrawFrame() {
  const std::string right_edge = std::string("   ") + kDoubleVertical;
  PrintAt("Sun   Mon   Tue   Wed   Thu   Fri   Sat", 4, 21, kWhite, kBlack);
  PrintAt(kDoubleTopLeft + Joined(Run(kDoubleHorizontal, 5), kDoubleDownSingleHorizontal, 7) + kDoubleTopRight, 5, 19,
          kGreen, kBlack);
  PrintAt(kDoubleDownSingleRight + Run(kHorizontal, 3) + kDoubleVerticalSingleLeft + kCells +
              kDoubleVerticalSingleRight + Run(kHorizontal, 3) + kDoubleDownSingleLeft,
          6, kFrameCol, kUnchanged, kBlack);
  PrintAt(GridRule() + right_edge, 7, kFrameCol, kUnchanged, kBlack);
  PrintAt(GridCells() + right_edge, 8, kFrameCol, kUnchanged, kBlack);
  // STATUS down the right-hand column.
  const char* letters = "STATUS";
  // Rows 9 to 14 alternate. Odd rows (9, 11, 13) get a rule and even rows (10, 12, 14) a row of
  // cells, each followed by one letter of STATUS and the right-hand edge.
  for (int i = 0; i < 6; ++i) {
    int row = 9 + i;
    PrintAt((row % 2 == 1 ? GridRule() : GridCells()) + " ", row, kFrameCol, kUnchanged, kBlack);
    PrintHere(std::string(1, letters[i]) + " ", kWhite, kBlack);
    PrintHere(std::string(1, kDoubleVertical), kGreen, kBlack);
  }
  PrintAt(kSide + kDoubleVerticalSingleRight + Run(kHorizontal, 5) + kCross +
              Joined(Run(kHorizontal, 5), kSingleUpHorizontal, 6) + kDoubleVerticalSingleLeft + right_edge,
          15, kFrameCol, kUnchanged, kBlack);
  PrintAt(kSide + kDoubleVertical + "     " + kVertical, 16, kFrameCol, kUnchanged, kBlack);
  PrintHere(" O", kLightRed, kBlack);
  PrintHere("=", kWhite, kBlack);
  PrintHere("Playable", kCyan, kBlack);
  PrintHere(" X", kLightRed, kBlack);
  PrintHere("=", kWhite, kBlack);
  PrintHere("Played", kCyan, kBlack);
  PrintHere(" U", kLightRed, kBlack);
  PrintHere("=", kWhite, kBlack);
  PrintHere("Unplayable", kCyan, kBlack);
  PrintHere(std::string("  ") + kDoubleVertical + right_edge, kGreen, kBlack);
  PrintAt(kSide + kDoubleVerticalSingleRight + Run(kHorizontal, 5) + kBottomRight, 17, kFrameCol, kUnchanged, kBlack);
  PrintHere("  ## ", kWhite, kBlack);
  PrintHere("Make-Up Days Allowed Per Day  ", kCyan, kBlack);
  PrintHere(std::string(1, kDoubleVertical) + right_edge, kGreen, kBlack);
  PrintAt(kSide + kDoubleVertical + Run(' ', 41) + kDoubleVertical + right_edge, 18, kFrameCol, kUnchanged, kBlack);
  PrintAt(kDoubleBottomLeft + Run(kDoubleHorizontal, 3) + kDoubleUpHorizontal + Run(kDoubleHorizontal, 41) +
              kDoubleUpHorizontal + Run(kDoubleHorizontal, 3) + kDoubleBottomRight,
          19, kFrameCol, kUnchanged, kBlack);
}

// The month's name, one letter a row, centred down the left-hand column.
void DrawMonthName(int month) {
  std::string name = Upper(MonthName(month));
  int n = static_cast<int>(name.size());
  // Longer names start higher so the name stays about centred. MAY (3 letters) fills rows 11 to
  // 13, APRIL (5) rows 10 to 14, and SEPTEMBER (9) rows 8 to 16.
  int row = n <= 3 ? 11 : n <= 5 ? 10 : n <= 8 ? 9 : 8;
  for (char c : name) PrintAt(std::string(1, c), row++, 17, kWhite, kBlack);
}

int MarkColour(char mark) {
  switch (mark) {
    case kDayPlayed: return kLightRed;
    case kDayUnplayable: return kCyan;
    // Any other mark, the playable one included, is yellow.
    default: return kYellow;
  }
}

}  // namespace

CalendarCell CalendarCellOf(int day, int first_weekday) {
  // Days run Sunday first, seven to a row, two screen rows apart. With the month starting on
  // weekday 3, day 1 is slot 3 at row 6, column 38, and day 5 is slot 7 at row 8, column 20.
  int slot = first_weekday + day - 1;
  return CalendarCell{kFirstDayRow + 2 * (slot / 7), kFirstDayCol + 6 * (slot % 7)};
}

char CalendarMark(const PlayerRecord& record, int day, int today, bool play_ahead) {
  // A later day shows as unplayable whatever the record holds, unless play ahead is allowed. Today
  // and earlier days always show the record's own mark.
  if (day > today && !play_ahead) return kDayUnplayable;
  return DayMark(record, day);
}

void ShowCalendar(bool play_ahead) {
  ShowScreen(Screen::kCalendar, true);
  TheVisitClock().table_on_screen = false;
  DrawFrame();
  const Date date = Today();
  DrawMonthName(date.month);

  const int allowed = TheVisitState().extra_days_per_day;
  // Column 28 of row 17 is where the key's "##" lands (column 15 plus 11 frame characters plus two
  // spaces). A zero fill shows 3 as 03, and kUnchanged keeps the colours already set.
  PrintAt(TwoWide(allowed, '0'), 17, 28, kUnchanged, kUnchanged);

  const PlayerRecord& record = TheCurrentPlayerState().record;
  const int today = TheVisitState().today;
  const int first_weekday = WeekdayOf(Date{date.year, date.month, 1});
  for (int day = 1; day <= DaysInMonth(); ++day) {
    CalendarCell cell = CalendarCellOf(day, first_weekday);
    // Today's number is grey so it stands out from the others in white. The mark then follows one
    // space after the two-wide number.
    PrintAt(TwoWide(day, ' '), cell.row, cell.col, day == today ? kGrey : kWhite, kBlack);
    char mark = CalendarMark(record, day, today, play_ahead);
    PrintHere(std::string(" ") + mark, MarkColour(mark), kBlack);
  }
}

}  // namespace qd
