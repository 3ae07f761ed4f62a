// A caller whose terminal speaks UTF-8 ("UTF8" on the command line) sees
// the screen a code page 437 caller sees: the same glyphs in the same
// colours, the box lines and the card suits included. With CHARSET=AUTO
// the door asks each caller's terminal which set it decodes, and both
// kinds of caller see that screen from one door entry.
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "door/charset_probe.h"
#include "harness/harness.h"
#include "harness/utf8.h"
#include "stdio_door.h"

namespace qd::test {
namespace {

// A frozen clock deals both callers the same cards.
constexpr char kFrozenTime[] = "2024-03-15 10:20:00";

// The bytes an ANSI-BBS terminal acts on; every other byte is a code page
// 437 glyph, the suits at 3 to 6 among them.
bool ActedOn(unsigned char b) {
  return b == 0 || b == 7 || b == 8 || b == 9 || b == 10 || b == 12 || b == 13 || b == 27 || b == 127;
}

// What a code page 437 ANSI-BBS terminal shows, as UTF-8 for libvterm.
std::string AsBbsTerminalShowsIt(const std::string& cp437) {
  std::string out;
  for (unsigned char b : cp437) {
    if (ActedOn(b) || (b >= 32 && b < 127)) out += static_cast<char>(b);
    else AppendUtf8(out, Cp437ToUnicode(b));
  }
  return out;
}

// A caller on standard input/output goes to the table and has the first
// hand dealt; the bytes the caller received.
std::string PlayToTheDeal(const std::vector<std::string>& args, Charset charset) {
  GameDir dir;
  PrepareStdioDoor(dir, {}, {});
  Options options = StdioOptions(dir, kFrozenTime);
  options.args = args;
  options.charset = charset;
  Session game(options);
  game.Start();
  Terminal& caller = game.console();
  EXPECT_NO_FATAL_FAILURE(PassWelcomeAndTitle(caller));
  caller.Send("1");
  EXPECT_TRUE(caller.WaitForText("Pays Times The Bet"));
  EXPECT_TRUE(caller.WaitForQuiet());
  caller.Send(" ");
  EXPECT_TRUE(caller.WaitForText("Draw"));
  EXPECT_TRUE(caller.WaitForQuiet());
  std::string received = caller.received();
  caller.HangUp();
  EXPECT_TRUE(game.WaitForExit());
  return received;
}

// Cells whose character or colours differ between two screens.
int DifferingCells(const Screen& a, const Screen& b) {
  int differences = 0;
  for (int row = 1; row <= 25; ++row) {
    for (int col = 1; col <= 80; ++col) {
      const Cell x = a.At(row, col), y = b.At(row, col);
      if (x.ch != y.ch || x.fg != y.fg || x.bg != y.bg) ++differences;
    }
  }
  return differences;
}

// Bytes of the control range sent as they stand, which a UTF-8 terminal
// drops.
int RawControls(const std::string& bytes) {
  int raw = 0;
  for (unsigned char b : bytes) raw += b < 32 && !ActedOn(b);
  return raw;
}

TEST(Utf8Caller, SeesTheTableACodePage437CallerSees) {
  const std::string cp437 = PlayToTheDeal({}, Charset::Cp437);
  const std::string utf8 = PlayToTheDeal({"UTF8"}, Charset::Utf8);

  // Without the switch the suits go out as the bytes 3 to 6; with it no
  // byte of the control range but the terminal's controls is sent, and
  // every byte above 127 belongs to a UTF-8 character.
  EXPECT_THAT(cp437, testing::HasSubstr("\x03"));
  EXPECT_EQ(RawControls(utf8), 0) << "bytes of the control range sent as they stand";
  EXPECT_EQ(DecodeUtf8(utf8).find(U'\uFFFD'), std::u32string::npos) << "the stream is not UTF-8";

  Screen seen_in_cp437(Charset::Utf8), seen_in_utf8(Charset::Utf8);
  seen_in_cp437.Feed(AsBbsTerminalShowsIt(cp437));
  seen_in_utf8.Feed(utf8);
  EXPECT_EQ(DifferingCells(seen_in_cp437, seen_in_utf8), 0)
      << "code page 437:\n" << seen_in_cp437.Dump() << "UTF-8:\n" << seen_in_utf8.Dump();
  EXPECT_EQ(seen_in_cp437.Cursor(), seen_in_utf8.Cursor());
  // The table is there, with its box lines and the dealt cards' suits.
  EXPECT_TRUE(seen_in_utf8.Contains("Pays Times The Bet"));
  const std::u32string all = DecodeUtf8([&] {
    std::string rows;
    for (int row = 1; row <= 25; ++row) rows += seen_in_utf8.Row(row);
    return rows;
  }());
  EXPECT_NE(all.find_first_of(U"\u2665\u2666\u2663\u2660"), std::u32string::npos) << "no suit on the table";
  EXPECT_NE(all.find_first_of(U"\u2550\u2551\u2500\u2502\u2554\u250C\u2591"), std::u32string::npos)
      << "no box line or shade on the table";
}

// One door entry with CHARSET=AUTO: a UTF-8 terminal and a code page 437
// terminal each answer the probe as such a terminal does (libvterm answers
// the position requests), are served in their own set, and see the table a
// code page 437 caller of a door without the word sees.
TEST(CharsetAuto, EachCallerIsServedInItsSetAndSeesTheTable) {
  Screen reference(Charset::Utf8);
  reference.Feed(AsBbsTerminalShowsIt(PlayToTheDeal({}, Charset::Cp437)));
  const std::string probe = CharsetProbeRequest();
  for (const Charset terminal : {Charset::Utf8, Charset::Cp437}) {
    const bool utf8 = terminal == Charset::Utf8;
    SCOPED_TRACE(utf8 ? "a UTF-8 terminal" : "a code page 437 terminal");
    const std::string received = PlayToTheDeal({"CHARSET=AUTO"}, terminal);
    // The probe went out first, once; what followed is in the terminal's set.
    ASSERT_TRUE(received.starts_with(probe)) << Printable(received.substr(0, 80));
    EXPECT_EQ(received.find(probe, probe.size()), std::string::npos);
    const std::string screens = received.substr(probe.size());
    if (utf8) {
      EXPECT_EQ(RawControls(screens), 0) << "bytes of the control range sent as they stand";
      EXPECT_EQ(DecodeUtf8(screens).find(U'\uFFFD'), std::u32string::npos) << "the stream is not UTF-8";
    } else {
      EXPECT_THAT(screens, testing::HasSubstr("\x03")) << "the suits are not the bytes 3 to 6";
    }
    Screen seen(Charset::Utf8);
    seen.Feed(utf8 ? received : AsBbsTerminalShowsIt(received));
    EXPECT_EQ(DifferingCells(reference, seen), 0)
        << "reference:\n" << reference.Dump() << "seen:\n" << seen.Dump();
    EXPECT_EQ(reference.Cursor(), seen.Cursor());

    // What the probe printed is blanked and the cursor put back, on a screen
    // where the BBS has left a line and the cursor on the next one.
    const std::string left_by_bbs = "Loading Quorrel Draw...\r\n   ";
    Screen before(terminal), after(terminal);
    before.Feed(left_by_bbs);
    after.Feed(left_by_bbs + probe);
    EXPECT_EQ(DifferingCells(before, after), 0) << after.Dump();
    EXPECT_EQ(after.Cursor(), before.Cursor());
  }
}

// A terminal that never answers the probe is served in code page 437 once
// the probe gives up, and a key typed while the probe waited is the game's:
// it passes the welcome screen's "Press Any Key" without another.
TEST(CharsetAuto, ATerminalThatNeverAnswersIsServedInCodePage437) {
  GameDir dir;
  PrepareStdioDoor(dir, {}, {});
  // The real clock: the probe's wait has to run out.
  Options options = StdioOptions(dir, "");
  options.args = {"CHARSET=AUTO"};
  Session game(options);
  Terminal& caller = game.console();
  caller.StopAnswering();
  game.Start();
  const std::string probe = CharsetProbeRequest();
  ASSERT_TRUE(caller.WaitForBytes(probe));
  caller.Send("k");
  ASSERT_TRUE(caller.WaitForBytes(kShortTitleSent)) << "the key typed during the probe did not pass the welcome";
  const std::string received = caller.received();
  ASSERT_TRUE(received.starts_with(probe));
  EXPECT_EQ(received.find(probe, probe.size()), std::string::npos) << "the probe was sent again";
  // The welcome screen, sent between the probe and the title's clear, as a
  // code page 437 terminal shows it: its box lines and suits.
  const std::size_t title_clear = received.rfind("\x1b[2J", received.find(kShortTitleSent));
  ASSERT_NE(title_clear, std::string::npos);
  Screen welcome(Charset::Utf8);
  welcome.Feed(AsBbsTerminalShowsIt(received.substr(probe.size(), title_clear - probe.size())));
  EXPECT_TRUE(welcome.Contains("Press Any Key")) << welcome.Dump();
  EXPECT_TRUE(welcome.Contains("╔═══")) << welcome.Dump();
  EXPECT_TRUE(welcome.Contains("♥")) << welcome.Dump();
  caller.Send(" ");  // ends the title's pause
  EXPECT_TRUE(caller.WaitForText(kStartMenuText));
  caller.HangUp();
  EXPECT_TRUE(game.WaitForExit());
}

}  // namespace
}  // namespace qd::test
