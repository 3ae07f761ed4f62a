// What a caller on standard input/output receives, byte for byte, where the
// colour rules have edge cases: the start-up's clear and its press-any-key
// line, a title file shorter than its 23 chunks, and the game table's felt,
// whose colour changes keep a background, in colour and in mono.
#include <gmock/gmock.h>

#include <regex>
#include <set>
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
  // between the parts of the line.
  EXPECT_THAT(caller.received(),
              HasSubstr("\x1b[1;33m\x1b[23;26H* \x1b[1;37mPress \x1b[1;33mAny Key \x1b[1;37mto continue\x1b[1;33m *"));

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

// The colour sequences of the received text from the offset on.
std::set<std::string> ColourSequences(const std::string& received, size_t from) {
  std::set<std::string> found;
  static const std::regex kSgr("\x1b\\[[0-9;]*m");
  for (std::sregex_iterator it(received.begin() + static_cast<std::ptrdiff_t>(from), received.end(), kSgr), end;
       it != end; ++it)
    found.insert(Printable(it->str()));
  return found;
}

struct FeltCase {
  const char* name;
  const char* emulation;     // DOOR.SYS line 20
  const char* display_key;   // answer to the display question; "" when not asked
  const char* in_line_mode;  // end of the log's IN line
  std::string title_row;     // "Jacks Or Better Pay" on green, yellow
  std::string card_backs;    // blue over green: the normal-intensity blue sends the green again
  std::string hold_labels;   // light green on cyan: the cyan is not sent again
  std::string heart;         // the side strip's first heart
};

const FeltCase kFeltCases[] = {
    {"Colour", "GR", "", "Color",
     "\x1b[3;38H\x1b[42m\x1b[1;33m        Jacks Or Better Pay        ",
     "\x1b[4;38H\x1b[0;34m\x1b[42m   \x1b[47m\xB0\xB0\xB0\xB0\xB0\x1b[42m \x1b[47m\xB0",
     "\x1b[8;38H    \x1b[46m\x1b[1;32mHOLD\x1b[42m  \x1b[46mHOLD",
     "\x1b[6;78H\x1b[1;31m\x03"},
    // Mono keeps every sequence but maps the colours to black, grey and
    // white: dark backgrounds become black, grey stays grey.
    {"Mono", "NG", "M", "Mono",
     "\x1b[3;38H\x1b[40m\x1b[1;37m        Jacks Or Better Pay        ",
     "\x1b[4;38H\x1b[0;37m   \x1b[47m\xB0\xB0\xB0\xB0\xB0\x1b[40m \x1b[47m\xB0",
     "\x1b[8;38H    \x1b[40m\x1b[1;37mHOLD\x1b[40m  \x1b[40mHOLD",
     "\x1b[6;78H\x1b[1;37m\x03"},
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

  const std::string& received = caller.received();
  EXPECT_THAT(received, HasSubstr(c.title_row));
  EXPECT_THAT(received, HasSubstr(c.card_backs));
  EXPECT_THAT(received, HasSubstr(c.hold_labels));
  EXPECT_THAT(received, HasSubstr(c.heart));
  // The bank field is black on light grey in both modes.
  EXPECT_THAT(received, HasSubstr("\x1b[0;30m\x1b[47m\x1b[8;11H"));
  if (std::string(c.name) == "Mono") {
    // Nothing after the answer asks for a colour mono does not have.
    EXPECT_THAT(ColourSequences(received, from),
                testing::IsSubsetOf({"\\e[0;30m", "\\e[0;37m", "\\e[1;30m", "\\e[1;37m", "\\e[40m", "\\e[47m"}));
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
