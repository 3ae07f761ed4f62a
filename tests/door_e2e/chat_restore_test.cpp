// The sysop's chat over the card table: when the sysop closes it, both
// screens are as they were before, card suits (bytes below 32 in code page
// 437) included.
#include <gmock/gmock.h>

#include <string>
#include <string_view>
#include <vector>

#include "harness/harness.h"
#include "stdio_door.h"

namespace qd::test {
namespace {

std::vector<Cell> Cells(const Screen& screen) {
  std::vector<Cell> cells;
  for (int r = 1; r <= screen.rows(); ++r)
    for (int c = 1; c <= screen.cols(); ++c) cells.push_back(screen.At(r, c));
  return cells;
}

std::string Show(const Cell& c) {
  return "U+" + std::to_string(static_cast<unsigned>(c.ch)) + " fg " + std::to_string(c.fg) + " bg " +
         std::to_string(c.bg) + (c.blink ? " blink" : "") + (c.reverse ? " reverse" : "");
}

// What a cell shows: a blank shows no foreground colour.
bool SameCell(const Cell& a, const Cell& b) {
  const bool blank = a.ch == U' ' && b.ch == U' ';
  return a.ch == b.ch && (blank || a.fg == b.fg) && a.bg == b.bg && a.blink == b.blink && a.reverse == b.reverse;
}

int SuitsInChatArea(const Screen& screen) {
  int suits = 0;
  for (int r = 6; r <= 16; ++r)
    for (int c = 17; c <= 64; ++c) {
      const char32_t ch = screen.At(r, c).ch;
      suits += ch == U'\u2665' || ch == U'\u2666' || ch == U'\u2663' || ch == U'\u2660';
    }
  return suits;
}

// The caller's screen as an ANSI-BBS terminal shows it: code page 437
// with the card suits, bytes 3 to 6, as their glyphs (the harness's
// emulator takes bytes below 32 for controls it ignores).
std::vector<Cell> CallerCells(std::string_view received) {
  static const char* const kSuits[] = {"\u2665", "\u2666", "\u2663", "\u2660"};
  std::string utf8;
  for (char byte : received) {
    const auto b = static_cast<unsigned char>(byte);
    if (b >= 3 && b <= 6) utf8 += kSuits[b - 3];
    else utf8 += Cp437ToUtf8(std::string_view(&byte, 1));
  }
  Screen screen(Charset::Utf8);
  screen.Feed(utf8);
  EXPECT_GT(SuitsInChatArea(screen), 0) << "no suit under the chat window: the test shows nothing";
  return Cells(screen);
}

TEST(ChatRestore, EscPutsBackEveryCellOfBothScreens) {
  GameDir dir;
  Session game({.dir = dir.path(), .faketime = "@2024-03-15 10:20:00"});
  Terminal& caller = game.AddPty();
  PrepareDoor(dir, {.port = caller.device()}, {.port = "COM1:"});
  game.Start();
  ASSERT_NO_FATAL_FAILURE(PassWelcomeAndTitle(caller));
  ASSERT_NO_FATAL_FAILURE(DealOneHand(caller));
  ASSERT_TRUE(game.WaitForQuiet());
  const std::vector<Cell> caller_before = CallerCells(caller.received());
  const std::vector<Cell> console_before = Cells(game.screen());
  ASSERT_GT(SuitsInChatArea(game.screen()), 0) << game.console().Describe();

  game.SendKey(Key::F7);
  ASSERT_TRUE(caller.WaitForText("Caller"));
  ASSERT_TRUE(game.WaitForText("Caller"));
  caller.Send("hello");
  game.Send("hi there");
  ASSERT_TRUE(caller.WaitForText("hi there"));
  ASSERT_TRUE(game.WaitForText("hello"));
  game.SendKey(Key::Escape);

  ASSERT_TRUE(game.WaitForScreen([&](const Screen& s) { return !s.Contains("Caller"); }, "the chat closed"));
  ASSERT_TRUE(caller.WaitForScreen([&](const Screen& s) { return !s.Contains("Caller"); }, "the chat closed"));
  ASSERT_TRUE(game.WaitForQuiet());
  ASSERT_TRUE(caller.WaitForQuiet());
  const std::vector<Cell> caller_after = CallerCells(caller.received());
  const std::vector<Cell> console_after = Cells(game.screen());
  for (size_t i = 0; i < caller_before.size(); ++i) {
    SCOPED_TRACE("row " + std::to_string(i / 80 + 1) + " column " + std::to_string(i % 80 + 1));
    EXPECT_TRUE(SameCell(caller_after[i], caller_before[i]))
        << "caller's screen: " << Show(caller_after[i]) << ", was " << Show(caller_before[i]);
    EXPECT_TRUE(SameCell(console_after[i], console_before[i]))
        << "sysop's screen: " << Show(console_after[i]) << ", was " << Show(console_before[i]);
  }
  caller.HangUp();
  ASSERT_TRUE(game.WaitForExit());
}

}  // namespace
}  // namespace qd::test
