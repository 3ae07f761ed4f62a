// When the door cannot start: the error screen stays on the sysop's
// terminal, the cause goes to standard error and QUORR-DR.ERR, a caller on
// standard input/output is told, and the exit status says what failed. The
// setup never opens by itself, and a word the door does not know starts
// nothing.
#include <gmock/gmock.h>

#include <functional>

#include "door_e2e/stdio_door.h"
#include "harness/harness.h"

namespace qd::test {
namespace {

using testing::HasSubstr;
using testing::MatchesRegex;
using testing::Not;

constexpr char kFakeTime[] = "@2024-03-15 10:20:00";
constexpr char kErrorLinePrefix[] = "Quorrel Draw ERROR [0-9]+ on 03-15-2024 at 10:20:[0-9][0-9]: ";
constexpr char kCallerNotice[] = "Sorry, the game cannot start just now. Please tell the sysop.";

// The one line of QUORR-DR.ERR; standard error has the same line.
std::string TheErrorLine(const GameDir& dir, const Session& game) {
  const std::vector<std::string> lines = dir.ReadLines("QUORR-DR.ERR");
  EXPECT_EQ(lines.size(), 1u);
  if (lines.empty()) return "";
  EXPECT_THAT(game.errors(), HasSubstr(lines[0] + "\n"));
  return lines[0];
}

TEST(StartUpFailure, AShortConfigurationUnderLocalLeavesScreen13StandingWithStatus3) {
  GameDir dir;
  dir.WriteLines("QUORR-DR.CFG", {"0", "N", "Harness BBS", "Sam Sysop", "DOOR.SYS"});
  Session game({.dir = dir.path(), .args = {"LOCAL"}, .faketime = kFakeTime});
  game.Start();
  ASSERT_TRUE(game.WaitForExit());
  EXPECT_EQ(game.exit_code(), 3);
  EXPECT_TRUE(game.screen().Contains("could not be used")) << game.screen().Dump();
  // The screen was drawn on the terminal's normal screen: the last switch
  // of screens the program sent is the one back to it, and screen 13 came
  // after that, so the end of the program does not wipe it.
  const std::string& sent = game.console().received();
  const size_t last_switch = sent.rfind("\x1b[?1049");
  ASSERT_NE(last_switch, std::string::npos);
  EXPECT_EQ(sent.substr(last_switch, 8), "\x1b[?1049l");
  EXPECT_NE(sent.find("could not be used", last_switch), std::string::npos);
  EXPECT_THAT(TheErrorLine(dir, game), MatchesRegex(std::string(kErrorLinePrefix) +
                                                    "configuration QUORR-DR.CFG: it has 5 lines, fewer than 11"));
}

// A caller's start-up that fails, set up in a directory prepared for a
// caller on standard input/output.
struct CallerFailure {
  const char* what;
  std::function<void(GameDir&)> prepare;
  int status;
  const char* cause;    // after the error line's date and time
  bool caller_told;     // the caller is on standard input/output
};

void Door32Handle7(GameDir& dir) {
  dir.WriteConfig({.port = "STDIO", .drop_file = "DOOR32.SYS"});
  dir.WriteLines("DOOR32.SYS", {"2", "7", "38400", "Harness BBS", "7", "Joe Caller", "Jojo", "100", "30", "1", "1"});
}

class StartUpFailureOfACaller : public testing::TestWithParam<CallerFailure> {};

TEST_P(StartUpFailureOfACaller, IsToldOnStandardErrorInTheErrorLogAndByTheExitStatus) {
  const CallerFailure& c = GetParam();
  GameDir dir;
  c.prepare(dir);
  Session game(StdioOptions(dir, kFakeTime));
  game.Start();
  ASSERT_TRUE(game.WaitForExit());
  EXPECT_EQ(game.exit_code(), c.status);
  EXPECT_THAT(TheErrorLine(dir, game), MatchesRegex(std::string(kErrorLinePrefix) + c.cause));
  if (c.caller_told) {
    EXPECT_TRUE(game.screen().Contains(kCallerNotice)) << game.screen().Dump();
  }
  EXPECT_FALSE(dir.Exists("QUORR-DR.LOG"));
}

const CallerFailure kCallerFailures[] = {
    {"MissingDropFile",
     [](GameDir& dir) {
       PrepareStdioDoor(dir, {.drop_dir = "node1/"}, {}, "node1/DOOR.SYS");
       dir.Remove("node1/DOOR.SYS");
     },
     4, "drop file node1/DOOR.SYS: not found", true},
    {"DropFileOfNoKnownKind",
     [](GameDir& dir) { PrepareStdioDoor(dir, {.drop_file = "DOOR.TXT"}, {}, "DOOR.TXT"); },
     4, "drop file DOOR.TXT: \"DOOR.TXT\" is no kind the door reads \\(.*\\)", true},
    {"Door32HandleNotOpen", Door32Handle7, 5, "caller's line, DOOR32.SYS telnet handle 7: not open", true},
    {"MissingSerialDevice",
     [](GameDir& dir) { PrepareDoor(dir, {.port = "/dev/qd-no-such-device"}, {.port = "COM1:"}); },
     5, "caller's line, serial device /dev/qd-no-such-device: cannot open /dev/qd-no-such-device: .*", false},
};

INSTANTIATE_TEST_SUITE_P(Cases, StartUpFailureOfACaller, testing::ValuesIn(kCallerFailures),
                         [](const testing::TestParamInfo<CallerFailure>& info) { return info.param.what; });

// Without the screen library even the error screen cannot be shown: the
// cause is logged first, then the plain report of the screen that failed.
TEST(StartUpFailure, WithoutTheScreenLibraryTheCallerGetsThePlainReportAndStatus1) {
  GameDir dir;
  PrepareStdioDoor(dir, {}, {});
  dir.Remove("QUORR-DR.SLB");
  Session game(StdioOptions(dir, kFakeTime));
  game.Start();
  ASSERT_TRUE(game.WaitForExit());
  EXPECT_EQ(game.exit_code(), 1);
  const std::vector<std::string> lines = dir.ReadLines("QUORR-DR.ERR");
  ASSERT_EQ(lines.size(), 2u);
  const std::string failure = "QUORR-DR.SLB: open for reading: no such file or directory";
  EXPECT_THAT(lines[0], MatchesRegex(std::string(kErrorLinePrefix) + "start-up: " + failure));
  EXPECT_THAT(lines[1], MatchesRegex(std::string(kErrorLinePrefix) + failure));
  for (const std::string& line : lines) EXPECT_THAT(game.errors(), HasSubstr(line + "\n"));
  EXPECT_THAT(game.console().received(), HasSubstr(kCallerNotice));
  EXPECT_TRUE(game.screen().Contains("Please notify SYSOP of program failure in Quorrel Draw"));
}

TEST(StartUpFailure, WithoutAConfigurationTheCallerNeverSeesTheSetup) {
  GameDir dir;
  dir.WriteLines("DOOR.SYS", DoorSys({}));
  Session game(StdioOptions(dir, kFakeTime));
  game.Start();
  ASSERT_TRUE(game.WaitForExit());
  EXPECT_EQ(game.exit_code(), 3);
  EXPECT_FALSE(dir.Exists("QUORR-DR.CFG"));
  EXPECT_THAT(game.console().received(), Not(HasSubstr("Configuration File Not Found")));
  EXPECT_THAT(game.console().received(), Not(HasSubstr("Bulletin Board System")));
  const std::string said = "no configuration: run quorrel-draw SETUP in the game directory";
  EXPECT_THAT(game.errors(), HasSubstr(said));
  EXPECT_THAT(game.console().received(), HasSubstr(said)) << "said on the terminal as well";
}

// Words that end the program before any game starts: nothing is played and
// no game file is written.
TEST(CommandLineWords, APathIsNoSwitchAndHelpAndVersionJustPrint) {
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string on_terminal;  // standard output, on the console
    std::string on_errors;
  } cases[] = {
      {{"/usr/local/x"}, 2, "", "unknown word \"/usr/local/x\""},
      {{"LOCAL", "bogus"}, 2, "", "Usage: quorrel-draw"},
      {{"NODE=two"}, 2, "", "NODE=two: the node is a number from 1 to 65535"},
      {{"CONNECT=127.0.0.1"}, 2, "", "CONNECT=127.0.0.1: give the BBS's address as HOST:PORT"},
      {{"DROPFILE=", "CHECK"}, 2, "", "Usage: quorrel-draw"},
      {{"--help"}, 0, "Usage: quorrel-draw [WORD]...", ""},
      {{"-h"}, 0, "CONFIG=FILE", ""},
      {{"--version"}, 0, "quorrel-draw (Quorrel Draw) 2.4", ""},
  };
  for (const Case& c : cases) {
    GameDir dir;
    dir.WriteConfig();
    Session game({.dir = dir.path(), .args = c.args});
    game.Start();
    ASSERT_TRUE(game.WaitForExit());
    EXPECT_EQ(game.exit_code(), c.status) << c.args[0];
    EXPECT_THAT(game.console().received(), HasSubstr(c.on_terminal)) << c.args[0];
    EXPECT_THAT(game.errors(), HasSubstr(c.on_errors)) << c.args[0];
    EXPECT_THAT(game.console().received(), Not(HasSubstr("Press"))) << c.args[0];
    EXPECT_FALSE(dir.Exists("QUORR-DR.LOG")) << c.args[0];
    EXPECT_FALSE(dir.Exists("QUORR-DR.DAT")) << c.args[0];
  }
}

}  // namespace
}  // namespace qd::test
