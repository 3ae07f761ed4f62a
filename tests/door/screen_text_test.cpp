// The codes inside a screen text and the filling of macro fields.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "door/screen_file.h"

namespace qd {
namespace {

// Flattens parsed codes into one string, one token per code, each ending in a space: a foreground
// code of 14 becomes "F14 " and text "hi" becomes "T(hi) ". A whole parse then compares as one
// value, and the empty text gives "".
std::string Describe(const std::vector<ScreenCode>& codes) {
  std::string out;
  for (const ScreenCode& c : codes) {
    switch (c.kind) {
      case ScreenCode::kText: out += "T(" + c.text + ")"; break;
      case ScreenCode::kMacro: out += "M(" + c.text + ")"; break;
      case ScreenCode::kForeground: out += "F" + std::to_string(c.a); break;
      case ScreenCode::kBackground: out += "B" + std::to_string(c.a); break;
      case ScreenCode::kMoveRight: out += "J" + std::to_string(c.a); break;
      // The first number, a, is printed before the second, b, so "P23,48" means a is 23 and b, the
      // column, is 48.
      case ScreenCode::kPosition: out += "P" + std::to_string(c.a) + "," + std::to_string(c.b); break;
    }
    out += " ";
  }
  return out;
}

// Beyond the plain codes, the cases pin the edges. An escape before an unknown letter or "@" is
// dropped and the rest stays text. A "@" with no closing "@" is plain text. A code cut off at the
// end of the text, or a lone final escape, yields nothing.
TEST(ScreenText, SplitsCodesTextAndMacros) {
  const std::string esc = "\x1b";
  struct Case {
    std::string text;
    std::string codes;
  } cases[] = {
      {esc + "F0" + esc + "F\x0e" + "hi", "F0 F14 T(hi) "},
      {esc + "B0" + esc + "B\x01", "B0 B1 "},
      {"a" + esc + "J\x0c" + "b", "T(a) J12 T(b) "},
      {esc + "P\x05\x0a" + "x", "P5,10 T(x) "},
      // Position bytes are plain numbers: 48 is column 48, not 0.
      {esc + "P\x17" + "0", "P23,48 "},
      {"Hi @~SYSOP~@!", "T(Hi ) M(@~SYSOP~@) T(!) "},
      {esc + "Xy", "T(Xy) "},
      {esc + "@BBS@", "T(@BBS@) "},
      {"a @unclosed", "T(a @unclosed) "},
      {"cut " + esc + "P\x05", "T(cut ) "},
      {"cut " + esc, "T(cut ) "},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Describe(SplitScreenText(c.text)), c.codes) << c.text;
}

// The shown width is the whole field, "@" signs included: "@COMMENT@" is 9 characters, so "hello"
// gains four spaces, and "@SYSOP@" is 7, so the 14-character name is cut to "Harbour". The ADJ
// fields show the adjustment unpadded at any width, and an unknown name fills its width with
// spaces.
TEST(ScreenText, FillsMacroFields) {
  MacroValues v;
  v.title = "Quorrel Draw";
  v.version = "2.4";
  v.notice = "(C) notice";
  v.bbs_software = "Synchronet";
  v.comment = "hello";
  v.time_adjustment = 7;
  v.bbs_name = "Harbour";
  v.sysop_name = "Harbour Master";
  v.base_name = "QUORR-DR";
  struct Case {
    std::string field;
    std::string shown;
  } cases[] = {
      {"@FN@", "QUOR"},
      {"@~VERSION~~~~~@", " Version 2.4   "},
      {"@~~~~GAMENAME~~~~@", "  Quorrel Draw    "},
      {"@ADJ@", "7"},
      {"@~~~~~~~~ADJ~~~~~~@", "7"},
      {"@BBSTYPE_____@", "Synchronet    "},
      {"@BBS__________@", "Harbour        "},
      {"@SYSOP@", "Harbour"},
      // Centred values that do not fit, fit exactly, or leave one column.
      {"@~SYSOP~~~~~@", "Harbour Maste"},
      {"@~~~~SYSOP~~~@", "Harbour Master"},
      {"@~~~~SYSOP~~~~@", "Harbour Master "},
      {"@COMMENT@", "hello    "},
      {"@COPYRIGHT___@", "(C) notice    "},
      {"@NOTHING@", "         "},
  };
  // Streaming the field into the failure message names which case failed.
  for (const Case& c : cases) EXPECT_EQ(ExpandMacro(c.field, v), c.shown) << c.field;
}

}  // namespace
}  // namespace qd
