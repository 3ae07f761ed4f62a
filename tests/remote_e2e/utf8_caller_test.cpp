// A caller whose terminal speaks UTF-8 ("UTF8" on the command line) sees
// the screen a code page 437 caller sees: the same glyphs in the same
// colours, the box lines and the card suits included.
#include <gmock/gmock.h>

#include <string>
#include <vector>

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

TEST(Utf8Caller, SeesTheTableACodePage437CallerSees) {
  const std::string cp437 = PlayToTheDeal({}, Charset::Cp437);
  const std::string utf8 = PlayToTheDeal({"UTF8"}, Charset::Utf8);

  // Without the switch the suits go out as the bytes 3 to 6; with it no
  // byte of the control range but the terminal's controls is sent, and
  // every byte above 127 belongs to a UTF-8 character.
  EXPECT_THAT(cp437, testing::HasSubstr("\x03"));
  int raw = 0;
  for (unsigned char b : utf8) raw += b < 32 && !ActedOn(b);
  EXPECT_EQ(raw, 0) << "bytes of the control range sent as they stand";
  EXPECT_EQ(DecodeUtf8(utf8).find(U'\uFFFD'), std::u32string::npos) << "the stream is not UTF-8";

  Screen seen_in_cp437(Charset::Utf8), seen_in_utf8(Charset::Utf8);
  seen_in_cp437.Feed(AsBbsTerminalShowsIt(cp437));
  seen_in_utf8.Feed(utf8);
  int differences = 0;
  for (int row = 1; row <= 25; ++row) {
    for (int col = 1; col <= 80; ++col) {
      const Cell a = seen_in_cp437.At(row, col), b = seen_in_utf8.At(row, col);
      if (a.ch != b.ch || a.fg != b.fg || a.bg != b.bg) ++differences;
    }
  }
  EXPECT_EQ(differences, 0) << "code page 437:\n" << seen_in_cp437.Dump() << "UTF-8:\n" << seen_in_utf8.Dump();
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

}  // namespace
}  // namespace qd::test
