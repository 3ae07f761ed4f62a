// The caller's line sends only what changed: whatever the door draws, the
// caller's terminal fed the bytes sent shows, at every wait, what it shows
// fed every change encoded whole. Both are played on libvterm.
#include "door/line/line_viewer.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "common/colours.h"
#include "door/ansi.h"
#include "door/platform.h"
#include "door/terminal.h"
#include "harness/fake_platform.h"
#include "harness/harness.h"

namespace qd {
namespace {

using test::FakePlatform;
using test::Screen;
using namespace colour;

// Both of the caller's terminals, fed what arrived since the last wait.
class TwoTerminals {
 public:
  explicit TwoTerminals(FakePlatform& p) : p_(p) {}
  // The door waits: both terminals must show the same.
  testing::AssertionResult Wait() {
    ShowOutput();
    whole_.Feed(p_.line.drawn.substr(whole_at_));
    sent_.Feed(p_.line.sent.substr(sent_at_));
    whole_at_ = p_.line.drawn.size();
    sent_at_ = p_.line.sent.size();
    const std::string difference = test::ScreenDifference(whole_, sent_);
    if (difference.empty()) return testing::AssertionSuccess();
    return testing::AssertionFailure() << difference << "\nencoded whole:\n"
                                       << whole_.Dump() << "sent:\n"
                                       << sent_.Dump() << "sent bytes: " << test::Printable(p_.line.sent);
  }
  const Screen& sent() const { return sent_; }

 private:
  FakePlatform& p_;
  Screen whole_{test::Charset::Cp437};
  Screen sent_{test::Charset::Cp437};
  std::size_t whole_at_ = 0, sent_at_ = 0;
};

// Random drawing of every kind the door does, with waits between: texts of
// letters, blanks, box and card glyphs in any colours at any place
// (wrapping at the last column, line ends, writes at the cursor), colour
// changes alone, erased rows, clears, title text of its own sequences and
// repaints.
TEST(LineViewer, AnyDrawingShowsTheSameAtEveryWait) {
  for (const int display_mode : {1, 2}) {
    for (unsigned seed = 1; seed <= 40; ++seed) {
      SCOPED_TRACE("display mode " + std::to_string(display_mode) + ", seed " + std::to_string(seed));
      FakePlatform p(true);
      TheWriterState().display_mode = static_cast<std::int16_t>(display_mode);
      TwoTerminals caller(p);
      std::mt19937 random(seed);
      const auto pick = [&random](int from, int to) { return std::uniform_int_distribution<int>(from, to)(random); };
      const std::string glyphs = "AB  xy \xB0\xB3\xC4\x03\x04";
      const auto text = [&] {
        std::string t(static_cast<std::size_t>(pick(1, 30)), ' ');
        for (char& c : t) c = glyphs[static_cast<std::size_t>(pick(0, static_cast<int>(glyphs.size()) - 1))];
        return t;
      };
      const auto colour = [&](int top) { return pick(0, 5) == 0 ? kUnchanged : pick(0, top); };
      ClearScreen();
      for (int step = 0; step < 300; ++step) {
        const int what = pick(0, 99);
        if (what < 50) PrintAt(text(), pick(1, 22), pick(1, 80), colour(15), colour(7), pick(0, 5) == 0 ? 1 : 0);
        else if (what < 65) PrintHere(text(), colour(15), colour(7));
        else if (what < 75) SetColours(colour(15), colour(7));
        else if (what < 82) EraseLines(pick(1, 11), pick(1, 80), pick(11, 22));
        else if (what < 84) ClearScreen();
        else if (what < 85) WriteAnsiText("\x1b[1;32mTITLE\x1b[0m " + text());
        else if (what < 87) RepaintCallerScreen();
        else ASSERT_TRUE(caller.Wait()) << "at step " << step;
      }
      ASSERT_TRUE(caller.Wait());
      // Not everything went out as it was encoded.
      EXPECT_NE(p.line.sent, p.line.drawn);
    }
  }
}

// The board drawn over itself costs the cursor's move alone; a clear is
// still sent as a clear; the title file's text goes out as it is.
TEST(LineViewer, SendsOnlyWhatChangedButKeepsClearsAndTheTitleWhole) {
  FakePlatform p(true);
  TwoTerminals caller(p);
  const auto draw_board = [] {
    for (int row = 1; row <= 20; ++row) PrintAt("\xBA Row of the board \xBA", row, 10, kWhite, kBlue);
    PrintAt("", 21, 5, kYellow, kBlack);
  };
  ClearScreen();
  draw_board();
  ASSERT_TRUE(caller.Wait());
  const std::size_t first = p.line.sent.size();
  draw_board();
  ASSERT_TRUE(caller.Wait());
  EXPECT_EQ(p.line.sent.size(), first) << "the cursor was already where the board leaves it";
  PrintAt("1", 10, 12, kWhite, kBlue);
  ASSERT_TRUE(caller.Wait());
  EXPECT_LE(p.line.sent.size() - first, 12u) << test::Printable(p.line.sent.substr(first));

  ClearScreen();
  ASSERT_TRUE(caller.Wait());
  EXPECT_NE(p.line.sent.find(ansi::ClearScreen(), first), std::string::npos);
  const std::string title = "\x1b[1;33mTITLE\x1b[0m\r\n\x1b[5CFILE";
  WriteAnsiText(title);
  ASSERT_TRUE(caller.Wait());
  EXPECT_NE(p.line.sent.find(title, first), std::string::npos);
}

// A terminal that lost track of its screen (after the chat) is sent all of
// it: what follows a repaint draws the door's screen over any garbage.
TEST(LineViewer, ARepaintSendsTheWholeScreen) {
  FakePlatform p(true);
  TwoTerminals caller(p);
  ClearWindow(kBlack);
  for (int row = 1; row <= 23; row += 2) PrintAt("Line " + std::to_string(row), row, row + 1, kLightCyan, kBlack);
  PrintAt("Blue band", 12, 30, kYellow, kBlue);
  ASSERT_TRUE(caller.Wait());
  const std::size_t before = p.line.sent.size();
  RepaintCallerScreen();
  ASSERT_TRUE(caller.Wait());
  Screen garbled(test::Charset::Cp437);
  garbled.Feed("\x1b[0;35;46m" + std::string(80 * 24, 'X') + "\x1b[3;3H");
  garbled.Feed(p.line.sent.substr(before));
  EXPECT_EQ(test::ScreenDifference(garbled, caller.sent()), "") << garbled.Dump();
}

}  // namespace
}  // namespace qd
