// The screen-source compiler: what a source becomes in the library, how
// files are numbered, and the faults it stops at.
#include "../../tools/screen_source.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "door/screen_file.h"

namespace qd::slbc {
namespace {

const std::string kEsc = "\x1b";

TEST(ScreenSource, RoundTripsThroughTheLibrary) {
  const std::string source =
      "{# a comment line leaves nothing}\n"
      "{P5,10}{F14}╔═╗ {b1}{f0}@~~BBS~~@{B0}\\\n"
      "{P 23 , 80}{J3}x{{y}\\\n"
      "♥{C7}·\n"
      "last";
  // Each brace code becomes ESC, a letter and its number bytes, box and symbol characters become
  // single code page 437 bytes, "{{" becomes "{", a trailing backslash joins the line to the next
  // with no CR LF, and the other line ends become CR LF, while the last line keeps none.
  const std::string text = "\x1bP\x05\x0a\x1b" "F\x0e\xc9\xcd\xbb \x1b" "B\x01\x1b" "F0@~~BBS~~@\x1b" "B0"
                           "\x1bP\x17\x50\x1bJ\x03x{y}"
                           "\x03\x07\xfa\r\n"
                           "last";
  // The name's "02" makes this screen 2, so the library holds two screens and screen 1 is an empty
  // gap.
  const std::string library = BuildLibrary({{"data/screens/02-test.scr", source}});
  ASSERT_EQ(ScreenCount(library), 2);
  EXPECT_EQ(ScreenTextFromLibrary(library, 1), "");
  EXPECT_EQ(ScreenTextFromLibrary(library, 2), text);
}

TEST(ScreenSource, NumbersScreensByFileNameAndLeavesGapsEmpty) {
  // Numbers come from the leading digits of the file name alone: the folder is ignored and "07"
  // and "003" count as 7 and 3.
  const std::string library =
      BuildLibrary({{"x/07-start-menu.scr", "seven"}, {"1-welcome.scr", "one"}, {"003-more-and-more-words-here.scr", ""}});
  // The count is the highest number, so screens 2, 4, 5 and 6 exist but are empty.
  ASSERT_EQ(ScreenCount(library), 7);
  EXPECT_EQ(ScreenTextFromLibrary(library, 1), "one");
  EXPECT_EQ(ScreenTextFromLibrary(library, 4), "");
  EXPECT_EQ(ScreenTextFromLibrary(library, 7), "seven");
  // Each index entry is 28 bytes, and its name field starts 8 bytes in: 20 characters, upper case,
  // padded with spaces or cut. Screen 3's entry starts at 8 + 28 * 2 = 64, and its name keeps the
  // first 20 characters of "more-and-more-words-here".
  EXPECT_EQ(library.substr(8, 20), "WELCOME             ");
  EXPECT_EQ(library.substr(28 * 2 + 8, 20), "MORE-AND-MORE-WORDS-");
  EXPECT_EQ(library.substr(28 * 6 + 8, 20), "START-MENU          ");
}

// Gives the SourceError's text, or "(compiled)" when no error was thrown, so a source that wrongly
// compiles fails the substring check below with that word in its message.
std::string CompileError(const std::string& source) {
  try {
    CompileScreenSource(source, "s.scr");
  } catch (const SourceError& e) {
    return e.what();
  }
  return "(compiled)";
}

TEST(ScreenSource, StopsAtFaultsWithTheirPlace) {
  struct Case {
    std::string source;
    std::string message;
  } cases[] = {
      {"ok\n{Q}", "s.scr:2:1: unknown code {Q}"},
      {"{F16}", "s.scr:1:1: foreground 16 is outside 0 to 15"},
      {"{B8}", "background 8"},
      {"ab{P24,1}", "s.scr:1:3: row 24 is outside 1 to 23"},
      {"{P1,81}", "column 81"},
      {"{P1}", "needs 2 number(s)"},
      {"{J0}", "move right 0"},
      {"{F1,}", "ends with \",\""},
      {"{Fx}", "not a code"},
      {"{C27}", "would start a code"},
      {"{F1", "without its \"}\""},
      {"x @BBS", "s.scr:1:3: macro field without its closing \"@\""},
      {"@HELLO@", "names no macro"},
      {"@{F1}BBS@", "plain ASCII only"},
      {"a€", "s.scr:1:2: \"€\" has no code page 437 character"},
      {"•", "is byte 7, which terminals act on"},
      {"a\tb", "tab"},
      {"\x01", "control character 1"},
      {"\xc3", "not UTF-8"},
  };
  for (const Case& c : cases) {
    // Only a part of each message is required; the cases that include the "s.scr:line:column:"
    // prefix also pin the place the fault is reported at.
    const std::string got = CompileError(c.source);
    EXPECT_NE(got.find(c.message), std::string::npos) << c.source << " gave " << got;
  }
}

TEST(ScreenSource, RefusesBadFileNamesAndDuplicateNumbers) {
  for (const char* name : {"welcome.scr", "01welcome.scr", "01-.scr", "0-zero.scr", "01-welcome.txt", "1234-big.scr"})
    EXPECT_THROW(BuildLibrary({{name, ""}}), SourceError) << name;
  // "01" and "1" name the same number even in different folders, so the second file is refused.
  EXPECT_THROW(BuildLibrary({{"a/01-one.scr", ""}, {"b/1-uno.scr", ""}}), SourceError);
}

}  // namespace
}  // namespace qd::slbc
