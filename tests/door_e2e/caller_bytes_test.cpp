// What a caller on standard input/output receives, byte for byte, where the
// colour rules have edge cases: the start-up's clear and its press-any-key
// line, a title file shorter than its 23 chunks, and the game table's felt,
// whose colour changes keep a background, in colour and in mono.
#include <gmock/gmock.h>

#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "harness/harness.h"
#include "stdio_door.h"

namespace qd::test {
namespace {

using testing::HasSubstr;
using testing::Not;
using testing::StartsWith;
using namespace std::string_literals;

constexpr char kFakeTime[] = "@2024-03-15 10:20:00";

TEST(CallerBytes, StartUpClearsSendsThePressAnyKeyLineAndAShortTitleWhole) {
  GameDir dir;
  PrepareStdioDoor(dir, {}, {});
  Session game(StdioOptions(dir, kFakeTime));
  game.Start();
  Terminal& caller = game.console();
  ASSERT_TRUE(caller.WaitForText("Press Any Key"));
  ASSERT_TRUE(caller.WaitForQuiet());
  // The welcome screen is cleared on black, then drawn from the top left.
  EXPECT_THAT(caller.received(), StartsWith("\x1b[40m\x1b[2J\x1b[1;1H\x1b[1;1H"));
  // Bright colours leave the background alone: no background sequence
  // between the parts of the line, and only the colour that changes.
  EXPECT_THAT(caller.received(),
              HasSubstr("\x1b[23;26H\x1b[33m* \x1b[37mPress \x1b[33mAny Key \x1b[37mto continue \x1b[33m*"));

  const size_t before_title = caller.received().size();
  caller.Send(" ");
  ASSERT_NO_FATAL_FAILURE(PassTitle(caller));
  const std::string after = caller.received().substr(before_title);
  // The title is sent whole after the clear, without its own clear and its
  // end mark.
  EXPECT_THAT(after, HasSubstr("\x1b[40m\x1b[2J\x1b[1;1H"s + kShortTitleSent + "\x1b["));
  EXPECT_THAT(after, Not(HasSubstr("\x1a")));

  caller.HangUp();
  ASSERT_TRUE(game.WaitForExit());
}

// The colour parameters of the received text's colour sequences from the
// offset on (an empty parameter is 0).
std::set<int> ColourParameters(const std::string& received, size_t from) {
  std::set<int> found;
  static const std::regex kSgr("\x1b\\[([0-9;]*)m");
  for (std::sregex_iterator it(received.begin() + static_cast<std::ptrdiff_t>(from), received.end(), kSgr), end;
       it != end; ++it) {
    std::stringstream params((*it)[1].str());
    std::string p;
    bool any = false;
    while (std::getline(params, p, ';')) {
      found.insert(p.empty() ? 0 : std::stoi(p));
      any = true;
    }
    if (!any) found.insert(0);
  }
  return found;
}

// Cells of the caller's screen: `text` at row, col, each non-blank in
// foreground fg, each in background bg (-1: either not checked).
struct FeltRun {
  int row, col;
  std::u32string text;
  int fg, bg;
};

struct FeltCase {
  const char* name;
  const char* emulation;     // DOOR.SYS line 20
  const char* display_key;   // answer to the display question; "" when not asked
  const char* in_line_mode;  // end of the log's IN line
  std::vector<FeltRun> runs;
};

// The title row "Jacks Or Better Pay" yellow on green; the card backs blue
// on grey between the green felt; the hold labels light green on cyan; the
// side strip's first heart light red; the bank field black on light grey.
const FeltCase kFeltCases[] = {
    {"Colour", "GR", "", "Color",
     {{3, 38, U"        Jacks Or Better Pay        ", 14, 2},
      {4, 38, U"   ", -1, 2}, {4, 41, U"░░░░░", 1, 7}, {4, 46, U" ", -1, 2}, {4, 47, U"░", 1, 7},
      {8, 42, U"HOLD", 10, 3}, {8, 46, U"  ", -1, 2}, {8, 48, U"HOLD", 10, 3},
      {6, 78, U"♥", 12, -1},
      {8, 11, U" ", -1, 7}}},
    // Mono maps the colours to black, grey and white: dark backgrounds
    // become black, grey stays grey.
    {"Mono", "NG", "M", "Mono",
     {{3, 38, U"        Jacks Or Better Pay        ", 15, 0},
      {4, 38, U"   ", -1, 0}, {4, 41, U"░░░░░", 7, 7}, {4, 46, U" ", -1, 0}, {4, 47, U"░", 7, 7},
      {8, 38, U"    ", -1, 0}, {8, 42, U"HOLD", 15, 0}, {8, 46, U"  ", -1, 0}, {8, 48, U"HOLD", 15, 0},
      {6, 78, U"♥", 15, -1},
      {8, 11, U" ", -1, 7}}},
};

class CallerFelt : public testing::TestWithParam<FeltCase> {};

TEST_P(CallerFelt, TableColoursKeepTheBackgroundAsTheRulesSay) {
  const FeltCase& c = GetParam();
  GameDir dir;
  PrepareStdioDoor(dir, {}, {.emulation = c.emulation});
  Session game(StdioOptions(dir, kFakeTime));
  game.Start();
  Terminal& caller = game.console();
  size_t from = 0;
  if (*c.display_key != '\0') {
    ASSERT_TRUE(caller.WaitForText("How shall we draw?"));
    ASSERT_TRUE(caller.WaitForQuiet());
    EXPECT_FALSE(caller.screen().Contains("Press Any Key"));
    from = caller.received().size();
    caller.Send(c.display_key);
    ASSERT_NO_FATAL_FAILURE(PassTitle(caller));
  } else {
    ASSERT_NO_FATAL_FAILURE(PassWelcomeAndTitle(caller));
  }
  caller.Send("1");
  ASSERT_TRUE(caller.WaitForText("Pays Times The Bet"));
  ASSERT_TRUE(caller.WaitForQuiet());

  const Screen& screen = caller.screen();
  for (const FeltRun& run : c.runs) {
    for (size_t i = 0; i < run.text.size(); ++i) {
      const int col = run.col + static_cast<int>(i);
      const Cell cell = screen.At(run.row, col);
      const std::string where = "row " + std::to_string(run.row) + " column " + std::to_string(col);
      EXPECT_EQ(cell.ch, run.text[i]) << where << "\n" << screen.Dump();
      if (run.fg >= 0 && cell.ch != U' ') {
        EXPECT_EQ(cell.fg, run.fg) << where;
      }
      if (run.bg >= 0) {
        EXPECT_EQ(cell.bg, run.bg) << where;
      }
    }
  }
  if (std::string(c.name) == "Mono") {
    // Nothing after the answer asks for a colour mono does not have.
    EXPECT_THAT(ColourParameters(caller.received(), from), testing::IsSubsetOf({0, 1, 30, 37, 40, 47}));
  }

  caller.HangUp();
  ASSERT_TRUE(game.WaitForExit());
  const std::vector<std::string> log = dir.ReadLines("QUORR-DR.LOG");
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[1], "IN: JOE CALLER 10:20 03-15-2024 38400 "s + c.in_line_mode);
  EXPECT_EQ(log[2], "OUT: 10:20 Carrier Dropped");
}

INSTANTIATE_TEST_SUITE_P(Modes, CallerFelt, testing::ValuesIn(kFeltCases),
                         [](const testing::TestParamInfo<FeltCase>& info) { return info.param.name; });

}  // namespace
}  // namespace qd::test
