/*
 * Checks the terminal writer by running each call against a FakePlatform and comparing both sides
 * of its effect: the escape sequences sent down the line, collected in p.line.drawn, and the cells
 * of the local console. The tests cover colour setting, clearing, positioned printing, line
 * erasing and window scrolling. They also cover the writer state read and set through
 * TheWriterState: display mode, local display kind, hot-key mode and the last key. Setup calls are
 * recorded too, so tests that check one call's output clear p.line.drawn first.
 */
#include "door/terminal.h"

#include <gtest/gtest.h>

#include "harness/fake_platform.h"

namespace qd {
namespace {

using test::FakePlatform;

const std::string E = "\x1b";

// A -1 leaves that side alone. Foregrounds 0 to 7 go out as "0;3x" and 8 to 15 as "1;3x", so 4
// gives "[0;31m" and 12 gives "[1;31m". Background 1 gives "[44m". Foregrounds 16 and 17 send
// nothing, even with background 8.
TEST(SetColours, SendsTheTableSequences) {
  struct Case { int f, b; const char* sent; } cases[] = {
      {0, -1, "[0;30m"},  {1, -1, "[0;34m"},  {3, -1, "[0;36m"},  {4, -1, "[0;31m"},  {6, -1, "[0;33m"},
      {7, -1, "[0;37m"},  {8, -1, "[1;30m"},  {9, -1, "[1;34m"},  {12, -1, "[1;31m"}, {14, -1, "[1;33m"},
      {15, -1, "[1;37m"}, {-1, 1, "[44m"},    {-1, 4, "[41m"},    {-1, 6, "[43m"},    {16, -1, ""},   {17, 8, ""},
  };
  for (const Case& c : cases) {
    FakePlatform p(true);
    SetColours(c.f, c.b);
    // An empty expectation means no bytes at all, not even an escape.
    std::string want = c.sent[0] ? E + c.sent : "";
    EXPECT_EQ(p.line.drawn, want) << c.f << "," << c.b;
  }
}

// The "0" in "0;36m" resets every attribute, background included, so the stored background 4 goes
// out again as "[41m". "1;33m" has no reset and needs no resend.
TEST(SetColours, NormalIntensityResendsTheBackground) {
  FakePlatform p(true);
  SetColours(-1, 4);
  p.line.drawn.clear();
  SetColours(3, -1);
  EXPECT_EQ(p.line.drawn, E + "[0;36m" + E + "[41m");
  p.line.drawn.clear();
  SetColours(14, -1);  // bright colours leave the background alone
  EXPECT_EQ(p.line.drawn, E + "[1;33m");
}

// The background goes out before the clear because the clear fills with it. The local console is
// blanked too, so the 'j' at row 5, column 5 becomes a space.
TEST(ClearWindow, ClearWithBlueBackgroundSendsBackgroundFirstAndClearsLocally) {
  FakePlatform p(true);
  SetColours(-1, 1);
  PrintAt("junk", 5, 5, -1, -1);
  p.line.drawn.clear();
  ClearWindow(-1);
  // Empty text at row 1, column 1 only positions, giving "[1;1H".
  PrintAt("", 1, 1, -1, -1);
  EXPECT_EQ(p.line.drawn, E + "[44m" + E + "[2J" + E + "[1;1H");
  EXPECT_EQ(p.console.At(5, 5).ch, ' ');
  EXPECT_EQ(TheWriterState().foreground, 7);  // the clear leaves the foreground alone
}

// With display mode 2, foreground 12 goes out as bright white and background 1 as black, while
// foreground 0 and background 7 stay black and grey.
TEST(SetColours, MonoModeMapsToBlackGreyAndWhite) {
  FakePlatform p(true);
  TheWriterState().display_mode = 2;
  SetColours(12, 1);
  EXPECT_EQ(p.line.drawn, E + "[1;37m" + E + "[40m");
  p.line.drawn.clear();
  SetColours(0, 7);
  EXPECT_EQ(p.line.drawn, E + "[0;30m" + E + "[47m");
}

// Local display kind 2 changes only the console. Background 1 shows as 0 on 7, while foreground 10
// on background 0 shows as 15 on 0.
TEST(SetColours, MonochromeConsoleShowsBackgroundsAsBlackOnGrey) {
  FakePlatform p;
  TheWriterState().local_display_kind = 2;
  SetColours(12, 1);
  EXPECT_EQ(p.console.Foreground(), 0);
  EXPECT_EQ(p.console.Background(), 7);
  SetColours(10, 0);
  EXPECT_EQ(p.console.Foreground(), 15);
  EXPECT_EQ(p.console.Background(), 0);
}

// The bell is dropped, leaving only the positioning. The move code "J12" from column 1 becomes
// "[12C" and leaves the console at column 13. Row and column -1 print where the cursor is, and the
// final 1 adds "\r\n", so "Hi" lands at columns 13 and 14 of row 2.
TEST(PrintAt, PositionsMovesRightAndDropsTheCallersBell) {
  FakePlatform p(true);
  PrintAt("\x07", 3, 4, -1, -1);
  EXPECT_EQ(p.line.drawn, E + "[3;4H");
  p.line.drawn.clear();
  PrintAt(E + "J12", 2, 1, -1, -1);
  EXPECT_EQ(p.line.drawn, E + "[2;1H" + E + "[12C");
  EXPECT_EQ(p.console.Col(), 13);
  p.line.drawn.clear();
  PrintAt("Hi", -1, -1, -1, -1, 1);
  EXPECT_EQ(p.line.drawn, "Hi\r\n");
  EXPECT_EQ(p.Row(2).substr(12, 2), "Hi");
}

// Foreground 14 on background 1 is stored as (1 << 4) | 14 = 0x1E.
TEST(PrintAt, LocalModeSendsNothing) {
  FakePlatform p(false);
  PrintAt("Local", 1, 1, 14, 1);
  EXPECT_TRUE(p.line.drawn.empty());
  EXPECT_EQ(p.Row(1).substr(0, 5), "Local");
  EXPECT_EQ(p.console.At(1, 1).attr, 0x1E);
}

// In hot-key mode, printing reads a key already typed on the line into last_key.
TEST(PrintAt, HotKeyModePollsTheCallersKey) {
  FakePlatform p(true);
  TheWriterState().hot_key_mode = true;
  p.line.Type("2");
  PrintAt("menu", 1, 1, -1, -1);
  EXPECT_EQ(TheWriterState().last_key, Key('2'));
}

// Each row is cleared from column 10 to 80, so row 4 keeps its first nine x's.
TEST(EraseLines, BlanksToColumn80OnBothSides) {
  FakePlatform p(true);
  PrintAt(std::string(80, 'x'), 4, 1, -1, -1);
  PrintAt(std::string(80, 'x'), 5, 1, -1, -1);
  p.line.drawn.clear();
  EraseLines(4, 10, 5);
  EXPECT_EQ(p.line.drawn, E + "[4;10H" + E + "[K" + E + "[5;10H" + E + "[K");
  EXPECT_EQ(p.Row(4), std::string(9, 'x') + std::string(71, ' '));
  EraseLines(6, 1, 5);  // first above last does nothing
}

// Count 1 moves rows 2 to 5 of column 2 up one and blanks row 5. Count -2 moves down two, taking
// '2' from row 1 to row 3. Neither call sends anything.
TEST(ScrollWindow, ScrollsARectangleOfTheLocalScreenOnly) {
  FakePlatform p(true);
  for (int r = 1; r <= 5; ++r) PrintAt(std::string(1, static_cast<char>('0' + r)), r, 2, -1, -1);
  p.line.drawn.clear();
  ScrollWindow(1, 2, 5, 2, 1, 0x07);
  EXPECT_EQ(p.console.At(1, 2).ch, '2');
  EXPECT_EQ(p.console.At(5, 2).ch, ' ');
  ScrollWindow(1, 2, 5, 2, -2, 0x07);
  EXPECT_EQ(p.console.At(3, 2).ch, '2');
  EXPECT_EQ(p.console.At(1, 2).ch, ' ');
  EXPECT_TRUE(p.line.drawn.empty());
}

}  // namespace
}  // namespace qd
