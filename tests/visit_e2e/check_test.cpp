// "CHECK": what the sysop is told about a set-up, and the exit status the
// caller's start-up would end with.
#include <gmock/gmock.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "door_e2e/stdio_door.h"
#include "harness/harness.h"

namespace qd::test {
namespace {

using testing::HasSubstr;
using testing::Not;

struct CheckCase {
  const char* what;
  std::function<void(GameDir&)> prepare;
  std::vector<std::string> args;
  int status;
  std::vector<std::string> said;  // lines or parts of lines of the report
  std::vector<std::string> not_said = {};
  std::vector<std::pair<std::string, std::string>> env = {};
};

class CheckRun : public testing::TestWithParam<CheckCase> {};

TEST_P(CheckRun, SaysWhatItFoundAndEndsWithTheStartUpsStatus) {
  const CheckCase& c = GetParam();
  GameDir dir;
  c.prepare(dir);
  Session check({.dir = dir.path(), .args = c.args, .env = c.env});
  check.Start();
  ASSERT_TRUE(check.WaitForExit());
  EXPECT_EQ(check.exit_code(), c.status);
  const std::string& report = check.console().received();
  for (const std::string& part : c.said) EXPECT_THAT(report, HasSubstr(part));
  for (const std::string& part : c.not_said) EXPECT_THAT(report, Not(HasSubstr(part)));
  // A check changes nothing: no champion file, no log, no error log.
  EXPECT_FALSE(dir.Exists("QUORR-DR.CHP"));
  EXPECT_FALSE(dir.Exists("QUORR-DR.LOG"));
  EXPECT_FALSE(dir.Exists("QUORR-DR.ERR"));
}

void GoodStdioDoor(GameDir& dir) { PrepareStdioDoor(dir, {.drop_dir = "node1/"}, {}, "node1/DOOR.SYS"); }

const CheckCase kChecks[] = {
    {"GoodStdioDoor", GoodStdioDoor, {"CHECK"}, 0,
     {"Configuration QUORR-DR.CFG", "1  port: \"STDIO\" (standard input/output)", "12 hands per day: 10",
      "Drop file node1/DOOR.SYS", "kind: DOOR.SYS", "caller: \"JOE CALLER\"", "minutes left: 30",
      "emulation: ANSI colour", "Line: standard input/output", "character set: CP437",
      "Screen library QUORR-DR.SLB", "whole", "League LEAGUE.QD", "A visit would start"}},
    {"CharsetAuto", GoodStdioDoor, {"CHECK", "CHARSET=AUTO"}, 0,
     {"Line: standard input/output", "character set: decided per caller at start-up", "A visit would start"}},
    {"CharsetUtf8", GoodStdioDoor, {"CHECK", "UTF8"}, 0, {"character set: UTF-8"}},
    {"MissingDropFile",
     [](GameDir& dir) {
       GoodStdioDoor(dir);
       dir.Remove("node1/DOOR.SYS");
     },
     {"check"}, 4,
     {"Drop file node1/DOOR.SYS", "PROBLEM: not found",
      "The BBS writes the drop file when a caller opens the door, and some BBSes delete it when the door ends",
      "quorrel-draw CHECK DROPFILE=/path/to/DOOR.SYS", "1 problem above would stop a visit (exit status 4)"}},
    // The drop file as the BBS spelled it, the node it names, and the
    // minutes a visit is given of those the BBS grants.
    {"DropFileInSmallLettersWithNodeAndMinutesAboveTheCap",
     [](GameDir& dir) {
       PrepareStdioDoor(dir, {.drop_dir = "node3/"}, {.minutes = "120"}, "node3/door.sys");
       std::vector<std::string> lines = DoorSys({.minutes = "120"});
       lines[3] = "3";
       dir.WriteLines("node3/door.sys", lines);
     },
     {"CHECK"}, 0,
     {"Drop file node3/door.sys", "node: 3 (DOOR.SYS line 4)",
      "minutes left: 120, so the visit gets 99 (a visit lasts at most 99 minutes)", "A visit would start"}},
    {"NodeFromTheEnvironmentOfLine6",
     [](GameDir& dir) {
       PrepareStdioDoor(dir, {.multi_node = "Y", .drop_dir = "node%QD_NODE%/"}, {}, "node7/DOOR.SYS");
     },
     {"CHECK"}, 0,
     {"QD_NODE is \"7\" here", "Drop file node7/DOOR.SYS",
      "node: 7 (the environment variable QD_NODE (line 6 of QUORR-DR.CFG))", "A visit would start"},
     {}, {{"QD_NODE", "7"}}},
    // The BBS sets a node's variables when it starts the door; from a
    // shell CHECK says so and checks the rest.
    {"VariableTheBbsSetsPerNodeIsNotSet",
     [](GameDir& dir) {
       PrepareStdioDoor(dir, {.multi_node = "Y", .drop_dir = "node%QD_UNSET_NODE%/"}, {}, "node1/DOOR.SYS");
     },
     {"CHECK"}, 0,
     {"warning: the environment variable QD_UNSET_NODE is not set here: the BBS sets it for each node",
      "QD_UNSET_NODE=... quorrel-draw CHECK",
      "not checked: its path depends on the environment variable QD_UNSET_NODE", "Screen library QUORR-DR.SLB",
      "A visit would start"},
     {"PROBLEM"}},
    // A bulletin that cannot be written is logged by the visit, which
    // plays on.
    {"BulletinDirectoryMissingIsAWarning",
     [](GameDir& dir) {
       PrepareStdioDoor(dir, {.drop_dir = "node1/", .ascii_bulletin = "/qd-no-such-dir/qdraw.asc"}, {},
                        "node1/DOOR.SYS");
     },
     {"CHECK"}, 0,
     {"warning: its directory /qd-no-such-dir does not exist: each visit's end logs the bulletin as not written",
      "A visit would start (1 warning above)"},
     {"PROBLEM"}},
    {"PlayerFileThatIsADirectory",
     [](GameDir& dir) {
       GoodStdioDoor(dir);
       std::filesystem::create_directory(dir.PathOf("QUORR-DR.DAT"));
     },
     {"CHECK"}, 1,
     {"PROBLEM: QUORR-DR.DAT: is a directory, not a file: a visit would end at once"},
     {"44 players"}},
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
     {"Drop file bbs/node7/door.sys", "given by DROPFILE=bbs/node7 on the command line", "kind: DOOR.SYS",
      "caller: \"JOE CALLER\"", "node: 7 (NODE= on the command line)", "A visit would start"}},
    // With DROPFILE= a line 6 that names a node's variable is not read, so
    // the variable the BBS has not set here is no matter.
    {"DropFileWordBesideALineSixVariableNotSetHere",
     [](GameDir& dir) {
       PrepareStdioDoor(dir, {.multi_node = "Y", .drop_dir = "node%QD_UNSET_NODE%/"}, {}, "bbs/node3/DOOR.SYS");
     },
     {"CHECK", "DROPFILE=bbs/node3", "NODE=3"}, 0,
     {"not used: DROPFILE= names the drop file", "Drop file bbs/node3/DOOR.SYS", "node: 3 (NODE= on the command line)",
      "A visit would start."},
     {"is not set here", "warning"}},
    {"DropFileWordNamingAFileOfAnotherKindThanLineFive",
     [](GameDir& dir) { PrepareStdioDoor(dir, {.drop_file = "DOOR32.SYS"}, {}, "bbs/node2/door.sys"); },
     {"CHECK", "DROPFILE=bbs/node2/door.sys"}, 0,
     {"Drop file bbs/node2/door.sys", "kind: DOOR.SYS", "node: 1 (no source names one: node 1)", "A visit would start"}},
    {"UnknownPortAndAChampionFileMissingBesidePlayers",
     [](GameDir& dir) {
       PrepareDoor(dir, {.port = "COM9"}, {.port = "COM1:"});
       dir.WriteFile("QUORR-DR.DAT", std::string(93 * 2, ' '));
     },
     {"CHECK"}, 0,
     {"warning: the port \"COM9\" is none the door knows",
      "warning: missing: the next visit makes it again for the current month and keeps the 2 players of QUORR-DR.DAT"}},
};

INSTANTIATE_TEST_SUITE_P(Cases, CheckRun, testing::ValuesIn(kChecks),
                         [](const testing::TestParamInfo<CheckCase>& info) { return info.param.what; });

// Values the door does not take as written: CHECK names each, with what
// the door takes instead; values it takes as written draw no warning.
TEST(CheckSettings, NamesEveryValueTheDoorChanges) {
  struct Case {
    Config config;
    std::string warning;  // "" when there should be none
  } cases[] = {
      {{.hands_per_day = "0"}, "line 12 reads \"0\": the door takes 99 (it takes 1 to 99; anything else counts as 99)"},
      {{.hands_per_day = "100"}, "line 12 reads \"100\": the door takes 99"},
      {{.hands_per_day = "-5"}, "line 12 reads \"-5\": the door takes 99"},
      {{.hands_per_day = "ten"}, "line 12 reads \"ten\": the door takes 99"},
      {{.hands_per_day = "2.5"}, "line 12 reads \"2.5\": the door takes 2"},
      {{.hands_per_day = " 010 "}, ""},
      {{.extra_days = "-5"}, "line 13 is below 0, which allows none"},
      {{.extra_days = "two"}, "line 13 reads \"two\": the door takes 0"},
      {{.play_ahead_day = "40"}, "line 14 reads \"40\": the door takes 31 (it takes 1 to 31; anything else counts as 31)"},
      {{.multi_node = "YES"}, "line 2 reads \"YES\": only \"Y\" turns multi-node operation on, so it is off"},
      {{.log = "Y"}, "line 7 reads \"Y\": only \"LOG\" keeps the activity log, so it is not kept"},
      {{.comment = std::string(60, 'c')}, "line 11 has 60 characters: the door keeps its first 50"},
      {{.bbs_name = "Harness\x1b[2J BBS"}, "line 3 holds control characters: the door leaves them out"},
  };
  for (const Case& c : cases) {
    GameDir dir;
    PrepareStdioDoor(dir, c.config, {});
    Session check({.dir = dir.path(), .args = {"CHECK"}});
    check.Start();
    ASSERT_TRUE(check.WaitForExit());
    EXPECT_EQ(check.exit_code(), 0) << c.warning;
    const std::string& report = check.console().received();
    if (c.warning.empty())
      EXPECT_THAT(report, Not(HasSubstr("warning: line"))) << report;
    else
      EXPECT_THAT(report, HasSubstr("warning: " + c.warning)) << report;
  }
}

// Run as root, CHECK may write anything: in a directory of another user it
// says to run as that user, and names the files that user could not write.
TEST(CheckOwnership, AsRootInAnotherUsersDirectoryWarnsAndNamesWhatItsOwnerCannotWrite) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root";
  GameDir dir;
  GoodStdioDoor(dir);
  dir.WriteFile("QUORR-DR.DAT", "");
  for (const std::string& name : dir.Files())
    if (name != "QUORR-DR.DAT") {
      ASSERT_EQ(chown(dir.PathOf(name).c_str(), 65534, 65534), 0);
    }
  ASSERT_EQ(chown(dir.path().c_str(), 65534, 65534), 0);
  Session check({.dir = dir.path(), .args = {"CHECK"}});
  check.Start();
  ASSERT_TRUE(check.WaitForExit());
  EXPECT_EQ(check.exit_code(), 0);
  const std::string& report = check.console().received();
  EXPECT_THAT(report, HasSubstr("warning: CHECK runs as root, which may write anything, but the directory belongs to "
                                "nobody: run CHECK as nobody"));
  EXPECT_THAT(report, HasSubstr("warning: nobody could not write QUORR-DR.DAT (chown -R nobody:nogroup " +
                                dir.path() + ")"));
}

}  // namespace
}  // namespace qd::test
