// "CHECK": what the sysop is told about a set-up, and the exit status the
// caller's start-up would end with.
#include <gmock/gmock.h>

#include <functional>

#include "harness/harness.h"
#include "remote_e2e/stdio_door.h"

namespace qd::test {
namespace {

using testing::HasSubstr;
using testing::Not;

// what becomes the test's name. prepare fills a fresh game directory. args is the command line,
// and status is the exit code the check must end with.
struct CheckCase {
  const char* what;
  std::function<void(GameDir&)> prepare;
  std::vector<std::string> args;
  int status;
  std::vector<std::string> said;  // lines or parts of lines of the report
};

class CheckRun : public testing::TestWithParam<CheckCase> {};

// Each case gets its own GameDir, so files left by one case cannot reach the next.
TEST_P(CheckRun, SaysWhatItFoundAndEndsWithTheStartUpsStatus) {
  const CheckCase& c = GetParam();
  GameDir dir;
  c.prepare(dir);
  Session check({.dir = dir.path(), .args = c.args});
  check.Start();
  // If the program does not exit, the test stops here rather than reading an exit code that does
  // not exist.
  ASSERT_TRUE(check.WaitForExit());
  EXPECT_EQ(check.exit_code(), c.status);
  const std::string& report = check.console().received();
  // Each expected part only has to appear somewhere in the console output, in any order.
  for (const std::string& part : c.said) EXPECT_THAT(report, HasSubstr(part));
  // A check changes nothing: no champion file, no log, no error log.
  EXPECT_FALSE(dir.Exists("QUORR-DR.CHP"));
  EXPECT_FALSE(dir.Exists("QUORR-DR.LOG"));
  EXPECT_FALSE(dir.Exists("QUORR-DR.ERR"));
}

// The drop file is written at node1/DOOR.SYS, which is the place the configuration's drop
// directory points to.
void GoodStdioDoor(GameDir& dir) { PrepareStdioDoor(dir, {.drop_dir = "node1/"}, {}, "node1/DOOR.SYS"); }

// The cases show the command word is accepted as "CHECK", "check" or "-check". They end with
// status 0 when a visit would start, 3 for a configuration problem and 4 for a missing drop file.
const CheckCase kChecks[] = {
    {"GoodStdioDoor", GoodStdioDoor, {"CHECK"}, 0,
     {"Configuration QUORR-DR.CFG", "1  port: \"STDIO\" (standard input/output)", "12 hands per day: 10",
      "Drop file node1/DOOR.SYS", "kind: DOOR.SYS", "caller: \"JOE CALLER\"", "minutes left: 30",
      "emulation: ANSI colour", "Line: standard input/output", "Screen library QUORR-DR.SLB", "whole",
      "League LEAGUE.QD", "A visit would start"}},
    {"MissingDropFile",
     [](GameDir& dir) {
       // Starting from the good set-up and removing only the drop file leaves that one problem to
       // report.
       GoodStdioDoor(dir);
       dir.Remove("node1/DOOR.SYS");
     },
     {"check"}, 4, {"Drop file node1/DOOR.SYS", "PROBLEM: not found", "1 problem above would stop a visit (exit status 4)"}},
    {"ShortConfiguration",
     [](GameDir& dir) { dir.WriteLines("QUORR-DR.CFG", {"STDIO", "N", "Harness BBS"}); },
     {"CHECK"}, 3, {"PROBLEM: it has 3 lines, fewer than 11"}},
    {"NoConfigurationNamedByConfig", GoodStdioDoor, {"CHECK", "CONFIG=node2.cfg"}, 3,
     {"Configuration node2.cfg", "PROBLEM: not found: run quorrel-draw SETUP node2.cfg in the game directory"}},
    {"LocalPlayNeedsNoDropFile", [](GameDir& dir) { dir.WriteConfig(); }, {"-check", "/local"}, 0,
     {"Local play: no drop file, no line", "A visit would start"}},
    // One configuration for every node: the words point at the node's drop
    // file, as a visit's would; line 6 is not used.
    {"DropFileDirectoryAndNodeWords",
     [](GameDir& dir) { PrepareStdioDoor(dir, {.drop_dir = "nowhere/"}, {}, "bbs/node7/door.sys"); },
     {"CHECK", "DROPFILE=bbs/node7", "NODE=7"}, 0,
     {"Drop file bbs/node7/DOOR.SYS", "given by DROPFILE=bbs/node7 on the command line", "kind: DOOR.SYS",
      "caller: \"JOE CALLER\"", "node: 7 (NODE= on the command line)", "A visit would start"}},
    {"DropFileWordNamingAFileOfAnotherKindThanLineFive",
     [](GameDir& dir) { PrepareStdioDoor(dir, {.drop_file = "DOOR32.SYS"}, {}, "bbs/node2/door.sys"); },
     {"CHECK", "DROPFILE=bbs/node2/door.sys"}, 0,
     {"Drop file bbs/node2/door.sys", "kind: DOOR.SYS", "node: 1 (none is given: node 1)", "A visit would start"}},
    {"UnknownPortAndAChampionFileMissingBesidePlayers",
     [](GameDir& dir) {
       // The unknown port is reported only as a warning, and the case still expects status 0.
       PrepareDoor(dir, {.port = "COM9"}, {.port = "COM1:"});
       // A player file of blank bytes with no champion file beside it: the report counts 2 players
       // in it and says the next visit remakes the champion file.
       dir.WriteFile("QUORR-DR.DAT", std::string(93 * 2, ' '));
     },
     {"CHECK"}, 0,
     {"warning: the port \"COM9\" is none the door knows",
      "warning: missing: the next visit makes it again for the current month and keeps the 2 players of QUORR-DR.DAT"}},
};

// The name generator uses what, so each case's what must be unique and made of letters, digits and
// underscores for googletest to accept it.
INSTANTIATE_TEST_SUITE_P(Cases, CheckRun, testing::ValuesIn(kChecks),
                         [](const testing::TestParamInfo<CheckCase>& info) { return info.param.what; });

}  // namespace
}  // namespace qd::test
