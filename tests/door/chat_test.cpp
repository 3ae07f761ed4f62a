// The sysop's chat over the fake platform: both panes, wrapping, Enter,
// backspace, and what both screens show after Esc.
#include "door/chat.h"

#include <gtest/gtest.h>

#include <fstream>
#include <utility>
#include <vector>

#include "door/ansi.h"
#include "door/screen.h"
#include "door/screen_file.h"
#include "door/visit_clock.h"
#include "harness/fake_platform.h"
#include "harness/harness.h"

namespace qd {
namespace {

// The keys of one pass of the chat: the sysop's and the caller's.
using Pass = std::pair<std::string, std::string>;

struct OutOfKeys {};

// Gives the sysop's keys pass by pass and puts the caller's key of the same
// pass on the line; when the script is over the chat is left by an
// exception, so the panes can be inspected before Esc restores the screen.
class ChatScript : public Keyboard {
 public:
  explicit ChatScript(test::FakeLine* line) : line_(line) {}
  void Sysop(const std::string& keys) {
    for (char c : keys) passes_.push_back({std::string(1, c), ""});
  }
  void Caller(const std::string& keys) {
    for (char c : keys) passes_.push_back({"", std::string(1, c)});
  }
  void Both(const std::string& sysop, const std::string& caller) { passes_.push_back({sysop, caller}); }
  Key ReadKey() override {
    if (passes_.empty()) throw OutOfKeys{};
    Pass p = passes_.front();
    passes_.erase(passes_.begin());
    line_->Type(p.second);
    return Key::FromText(p.first);
  }
  int PollFd() const override { return -1; }

 private:
  test::FakeLine* line_;
  std::vector<Pass> passes_;
};

constexpr char kFrame = '#';
constexpr std::uint8_t kFrameAttr = 0x09;

class ChatTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The chat's screen, the last of a small library, fills the window's
    // rectangle with a frame character, so every cell the chat does not
    // write is known.
    std::vector<LibraryScreen> screens(ScreenNumber(Screen::kChat));
    std::string frame = std::string("\x1b" "F") + static_cast<char>(kFrameAttr);
    for (int r = 6; r <= 16; ++r)
      frame += std::string("\x1bP") + static_cast<char>(r) + static_cast<char>(17) + std::string(48, kFrame);
    screens.back().text = frame;
    std::ofstream("QUORR-DR.SLB", std::ios::binary) << EncodeScreenLibrary(screens);
    ThePlatform().keyboard = &script_;
    SetTimeLimit(30);
  }
  // Runs the chat until the script is over; the panes stay on the screen.
  void ChatUntilOutOfKeys() { EXPECT_THROW(SysopChat(), OutOfKeys); }
  char At(int row, int col) const { return static_cast<char>(platform_.console.At(row, col).ch); }
  std::uint8_t AttrAt(int row, int col) const { return platform_.console.At(row, col).attr; }
  std::string Echo(int row, int col, int colour, char key) const {
    return ansi::Position(row, col) + ansi::Foreground(colour) + key;
  }

  test::ScratchDir dir_{false};
  test::FakePlatform platform_{true};
  ChatScript script_{&platform_.line};
};

const std::string k43 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopq";

TEST_F(ChatTest, The43rdCharacterGoesToTheNextRow) {
  script_.Sysop(k43);
  ChatUntilOutOfKeys();
  EXPECT_EQ(At(7, 20), 'A');
  EXPECT_EQ(At(7, 61), k43[41]);
  EXPECT_EQ(At(7, 62), kFrame);
  EXPECT_EQ(At(8, 20), 'q');
  EXPECT_EQ(AttrAt(8, 20), 0x0E);
  EXPECT_NE(platform_.line.drawn.find(Echo(8, 20, 14, 'q')), std::string::npos);
}

TEST_F(ChatTest, CallerEnterPutsItsSpaceInColumn19OfTheNextRow) {
  script_.Caller("\r\rx");  // rows 13 and 14; "x" right after Enter's space
  ChatUntilOutOfKeys();
  EXPECT_EQ(At(13, 19), ' ');
  EXPECT_EQ(At(14, 19), ' ');
  EXPECT_EQ(At(14, 20), 'x');
  EXPECT_EQ(AttrAt(14, 20), 0x0B);
  EXPECT_NE(platform_.line.drawn.find(Echo(14, 19, 11, ' ') + Echo(14, 20, 11, 'x')), std::string::npos);
}

TEST_F(ChatTest, CallerEnterOnTheLastRowBlanksThePane) {
  script_.Caller("\r\rx\r\ry");  // Enter on row 15 starts again at the top
  ChatUntilOutOfKeys();
  EXPECT_EQ(At(12, 20), ' ');
  EXPECT_EQ(At(12, 21), 'y');
  EXPECT_EQ(At(14, 20), ' ') << "the pane was blanked";
  EXPECT_EQ(At(13, 62), ' ') << "43 columns are blanked";
  EXPECT_EQ(At(13, 63), kFrame);
  EXPECT_EQ(At(11, 20), kFrame);
  EXPECT_EQ(At(16, 20), kFrame);
  EXPECT_NE(platform_.line.drawn.find(ansi::Position(15, 20) + ansi::Background(0) + std::string(43, ' ') +
                                     Echo(12, 20, 11, ' ') + Echo(12, 21, 11, 'y')),
            std::string::npos);
}

TEST_F(ChatTest, SysopBackspaceCrossesToTheRowAbove) {
  script_.Sysop("\b");  // at the pane's start: nothing
  ChatUntilOutOfKeys();
  std::size_t before = platform_.line.drawn.size();
  EXPECT_EQ(At(7, 19), kFrame);

  script_.Sysop(k43);      // cursor at (8, 21)
  script_.Both("\b", "z");  // erases (8, 20); the caller's key of this pass is not used
  script_.Sysop("\b");     // erases (8, 19), cursor to (7, 62)
  script_.Sysop("\b");     // erases (7, 61)
  ChatUntilOutOfKeys();
  EXPECT_EQ(At(8, 20), ' ');
  EXPECT_EQ(At(8, 19), ' ');
  EXPECT_EQ(At(7, 61), ' ');
  EXPECT_EQ(At(7, 60), k43[40]);
  EXPECT_EQ(At(12, 20), kFrame) << "no caller key was echoed";
  std::string sent = platform_.line.drawn.substr(before);
  EXPECT_NE(sent.find(ansi::Position(8, 20) + ansi::EraseBack() + ansi::Position(7, 62) + ansi::EraseBack()),
            std::string::npos);
}

TEST_F(ChatTest, CallerBackspaceAndBellErase) {
  script_.Caller("ab\b\x07\b");
  ChatUntilOutOfKeys();
  EXPECT_EQ(At(12, 20), ' ');
  EXPECT_EQ(At(12, 21), ' ');
  EXPECT_EQ(At(12, 19), kFrame) << "nothing to erase at the pane's start";
}

TEST_F(ChatTest, EscPutsBackWhatWasUnderneathOnBothScreens) {
  auto original = [](int r, int c) {
    return Cell{static_cast<std::uint8_t>('a' + (r * 7 + c) % 26), static_cast<std::uint8_t>(((r + c) % 8) << 4 | (r * c) % 16)};
  };
  for (int r = 6; r <= 16; ++r)
    for (int c = 17; c <= 64; ++c) platform_.console.Put(r, c, original(r, c));
  TheVisitClock().table_on_screen = true;
  script_.Both("h", "y");
  script_.Both("i", "o");
  script_.Sysop("\x1b");
  platform_.clock.Advance(100);
  SysopChat();

  test::Screen caller(test::Charset::Cp437);
  caller.Feed(platform_.line.drawn);
  for (int r = 6; r <= 16; ++r) {
    for (int c = 17; c <= 64; ++c) {
      SCOPED_TRACE(std::to_string(r) + "," + std::to_string(c));
      Cell want = original(r, c);
      EXPECT_EQ(platform_.console.At(r, c).ch, want.ch);
      EXPECT_EQ(platform_.console.At(r, c).attr, want.attr);
      test::Cell got = caller.At(r, c);
      EXPECT_EQ(got.ch, static_cast<char32_t>(want.ch));
      EXPECT_EQ(got.fg, want.attr % 16);
      EXPECT_EQ(got.bg, want.attr / 16);
    }
  }
  EXPECT_TRUE(TheVisitClock().table_on_screen);
  EXPECT_EQ(TheVisitClock().last_input, platform_.clock.Monotonic());
}

}  // namespace
}  // namespace qd
