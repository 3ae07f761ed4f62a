// Drop files: the fields of every kind, the ALIAS switch, local callers,
// and ReadDropFile's effects and failures.
#include "door/drop_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "common/errors.h"
#include "common/files.h"
#include "door/config.h"
#include "door/drop_file_path.h"
#include "door/startup.h"
#include "door/terminal.h"
#include "door/visit_clock.h"
#include "door/watch/door_watch.h"
#include "harness/fake_platform.h"

namespace qd {
namespace {

// A drop file of `count` lines with the given lines filled in (from 1).
std::vector<std::string> Lines(std::size_t count, const std::map<std::size_t, std::string>& set) {
  // Lines not in `set` stay empty. Keys count from 1 and must be 1 to `count`.
  std::vector<std::string> lines(count);
  for (const auto& [n, text] : set) lines[n - 1] = text;
  return lines;
}

// Each row gives the configured name, from which the kind is taken, the lines and options, and the
// caller fields expected back. rip defaults to false, so only the RIP row sets it.
struct Case {
  const char* what;
  const char* name;  // configured drop file name
  std::vector<std::string> lines;
  DropFileOptions options;
  // Expected.
  std::string player;
  int minutes;
  int display_mode;
  bool local;
  std::string baud;
  bool rip = false;
};

TEST(ParseDropFile, FieldsOfEveryKind) {
  // DropFileOptions uses designated initializers. alias takes the alias line where the format has
  // one, and never_local keeps a COM0: caller remote.
  const DropFileOptions none, alias{.alias = true}, stdio{.never_local = true};
  const Case cases[] = {
      {"DOOR.SYS on a real port with a RIP terminal", "DOOR.SYS",
       Lines(52, {{1, "COM1:"}, {2, " 19200 "}, {10, "Joe Caller"}, {19, "45"}, {20, "RIP"}, {36, "Zed"}}), none,
       "Joe Caller", 45, 1, false, "19200", true},
      {"DOOR.SYS local caller with graphics", "door.sys",
       Lines(52, {{1, "COM0:"}, {2, "0"}, {10, "Sam Sysop"}, {19, "120"}, {20, "GR"}}), none,
       "Sam Sysop", 120, 1, true, "Local"},
      {"DOOR.SYS ALIAS uses line 36", "DOOR.SYS",
       Lines(52, {{1, "COM2:"}, {2, "2400"}, {10, "Joe Caller"}, {20, "NG"}, {36, "Zed"}}), alias,
       "Zed", 0, 0, false, "2400"},
      {"DOOR.SYS ALIAS with an all-space line 36 uses line 10", "DOOR.SYS",
       Lines(52, {{1, "COM2:"}, {10, "Joe Caller"}, {36, "   "}}), alias, "Joe Caller", 0, 0, false, ""},
      {"short DOOR.SYS", "DOOR.SYS", Lines(3, {{1, "COM1:"}, {2, "9600 "}}), none, "", 0, 0, false, "9600"},
      {"DOOR.SYS COM0: on standard input/output is a remote caller", "DOOR.SYS",
       Lines(52, {{1, "COM0:"}, {2, "38400"}, {10, "Joe"}, {19, "30"}, {20, "GR"}}), stdio,
       "Joe", 30, 1, false, "38400"},
      {"DOOR.SYS name with control characters", "DOOR.SYS",
       Lines(52, {{1, "COM1:"}, {10, "Jo\x1b[2Je\x07\t"}}), none, "Jo[2Je", 0, 0, false, ""},
      {"CALLINFO.BBS code 5 for a remote caller", "CALLINFO.BBS",
       Lines(30, {{1, "ANN CALLER"}, {2, "5"}, {5, "25"}, {6, "COLOR"}, {28, "REMOTE"}}), none,
       "ANN CALLER", 25, 1, false, "LOCAL"},
      {"CALLINFO.BBS local caller", "CallInfo.BBS",
       Lines(30, {{1, "SYSOP"}, {2, "3"}, {5, "60"}, {6, "MONO"}, {28, "LOCAL"}}), none,
       "SYSOP", 60, 0, true, "Local"},
      {"CALLINFO.BBS code 7 reads 57400", "CALLINFO.BBS",
       Lines(30, {{1, "A"}, {2, " 7"}, {6, "color"}}), none, "A", 0, 0, false, "57400"},
      {"CALLINFO.BBS unknown code", "CALLINFO.BBS", Lines(30, {{1, "A"}, {2, "9"}}), none, "A", 0, 0, false, ""},
      {"SFDOORS.DAT colour with a trailing space", "SFDOORS.DAT",
       Lines(20, {{2, "BOB"}, {5, " 14400"}, {7, "33"}, {10, "true "}}), none, "BOB", 33, 1, false, "14400"},
      {"SFDOORS.DAT baud 0 is local", "SFDOORS.DAT",
       Lines(20, {{2, "BOB"}, {5, "0"}, {7, "33"}, {10, "FALSE"}}), none, "BOB", 33, 0, true, "Local"},
      {"CHAIN.TXT 3599.6 seconds", "CHAIN.TXT",
       Lines(20, {{2, "Hawk"}, {3, "Real Name"}, {14, "1"}, {16, "3599.6"}, {20, " 2400 "}}), none,
       "Real Name", 60, 1, false, "2400"},
      {"CHAIN.TXT 3599.4 seconds", "CHAIN.TXT",
       Lines(20, {{3, "Real Name"}, {14, "0"}, {16, "3599.4"}, {20, "2400"}}), none, "Real Name", 59, 0, false,
       "2400"},
      {"CHAIN.TXT ALIAS and the keyboard", "CHAIN.TXT",
       Lines(20, {{2, "Hawk"}, {3, "Real Name"}, {16, "600"}, {20, "KB"}}), alias, "Hawk", 10, 0, true, "Local"},
      {"DORINFO baud up to the first space", "DORINFO1.DEF",
       Lines(13, {{4, "COM1"}, {5, "2400 BAUD,N,8,1"}, {7, " JOHN "}, {8, "DOE"}, {10, "1"}, {12, "44"}}), none,
       "JOHN DOE", 44, 1, false, "2400"},
      {"DORINFO local caller without a space in line 5", "dorinfo3.def",
       Lines(13, {{4, "COM0"}, {5, "0"}, {7, "SAM"}, {8, "SYSOP"}, {10, "0"}, {12, "99"}}), none,
       "SAM SYSOP", 99, 0, true, "Local"},
      {"DORINFO with the rate alone in line 5", "DORINFO1.DEF",
       Lines(13, {{4, "COM1"}, {5, "57600"}, {7, "JOHN"}, {8, "DOE"}, {10, "1"}, {12, "546"}}), none,
       "JOHN DOE", 546, 1, false, "57600"},
      {"DORINFO with the user's one name on both name lines", "DORINFO1.DEF",
       Lines(13, {{4, "COM1"}, {5, "57600"}, {7, "Nightowl"}, {8, " Nightowl "}, {10, "1"}, {12, "30"}}), none,
       "Nightowl", 30, 1, false, "57600"},
      {"DOOR32.SYS telnet", "DOOR32.SYS",
       Lines(11, {{1, "2"}, {2, "7"}, {3, "38400"}, {6, "Real Name"}, {7, "Handle"}, {9, "30"}, {10, "1"}}), none,
       "Real Name", 30, 1, false, "38400"},
      {"DOOR32.SYS ALIAS and emulation above 1", "door32.sys",
       Lines(11, {{1, "1"}, {2, "4"}, {3, "19200"}, {6, "Real Name"}, {7, "Handle"}, {9, "30"}, {10, "3"}}), alias,
       "Handle", 30, 1, false, "19200"},
      {"DOOR32.SYS local", "DOOR32.SYS",
       Lines(11, {{1, "0"}, {2, "0"}, {3, "0"}, {6, "Sam"}, {9, "15"}, {10, "0"}}), none, "Sam", 15, 0, true, "Local"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // ASSERT_NE ends the whole test, not just this row, when a name maps to no kind.
    DropKind kind = DropKindOf(c.name);
    ASSERT_NE(kind, DropKind::kUnknown);
    DropFileFields f = ParseDropFile(kind, c.lines, c.options);
    EXPECT_EQ(f.caller.player_name, c.player);
    EXPECT_EQ(f.caller.minutes, c.minutes);
    EXPECT_EQ(f.caller.display_mode, c.display_mode);
    EXPECT_EQ(f.caller.local, c.local);
    EXPECT_EQ(f.caller.baud_text, c.baud);
    EXPECT_EQ(f.caller.rip_terminal, c.rip);
  }
}

TEST(ParseDropFile, Door32NamesTheConnection) {
  auto telnet = ParseDropFile(DropKind::kDoor32, Lines(11, {{1, "2"}, {2, "7"}}), {}).caller;
  EXPECT_EQ(telnet.comm_type, 2);
  EXPECT_EQ(telnet.comm_handle, 7);
  auto local = ParseDropFile(DropKind::kDoor32, Lines(11, {{1, "0"}, {2, "5"}}), {}).caller;
  EXPECT_EQ(local.comm_type, 0);
  EXPECT_EQ(local.comm_handle, -1);
}

// The node a visit is watched under.
TEST(VisitNode, NodeWordThenTheDropFilesNumberThenTheNodeTextThenOne) {
  // node_word 0 stands for no NODE= word.
  struct Case {
    const char* what;
    const char* drop_file;
    std::vector<std::string> lines;
    const char* node_text;
    int node;
    int node_word = 0;  // NODE=
  };
  const Case cases[] = {
      {"NODE= over DOOR.SYS line 4", "DOOR.SYS", Lines(52, {{4, " 3 "}}), "7", 12, 12},
      {"NODE= over DORINFOn.DEF", "dorinfo5.def", Lines(13, {}), "", 2, 2},
      {"DOOR.SYS line 4", "DOOR.SYS", Lines(52, {{4, " 3 "}}), "7", 3},
      {"DOOR.SYS without a node: the node text", "DOOR.SYS", Lines(52, {}), "7", 7},
      {"DOOR.SYS node 0: the node text", "DOOR.SYS", Lines(52, {{4, "0"}}), "7", 7},
      {"DOOR.SYS node past the highest", "DOOR.SYS", Lines(52, {{4, "65536"}}), "", 1},
      {"DOOR.SYS the highest node", "DOOR.SYS", Lines(52, {{4, "65535"}}), "", 65535},
      {"DOOR32.SYS line 11", "DOOR32.SYS", Lines(11, {{1, "2"}, {2, "5"}, {11, "12"}}), "", 12},
      {"DORINFOn.DEF", "dorinfo5.def", Lines(13, {}), "9", 5},
      {"DORINFO.DEF names no node", "DORINFO.DEF", Lines(13, {}), "", 1},
      {"CHAIN.TXT: the node text", "CHAIN.TXT", Lines(20, {}), " 4 ", 4},
      {"a node text that is no number", "CHAIN.TXT", Lines(20, {}), "node2", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // VisitNode reads the global configuration and caller, so every field is set for each row.
    TheDoorConfig().drop_file_name = c.drop_file;
    TheDoorConfig().node_text = c.node_text;
    TheDoorConfig().node = c.node_word;
    TheCallerInfo() = ParseDropFile(DropKindOf(c.drop_file), c.lines, {}).caller;
    EXPECT_EQ(VisitNode(), c.node);
  }
  // Later tests must not see this test's globals.
  TheDoorConfig() = DoorConfig{};
  TheCallerInfo() = CallerInfo{};
}

TEST(DropKindOf, NamesInAnyCase) {
  EXPECT_EQ(DropKindOf("dorinfo3.def"), DropKind::kDorInfo);
  // "DORINFO" with no digit still counts, but "DOOR.SYS.BAK" shows that a longer name does not.
  EXPECT_EQ(DropKindOf("DORINFO"), DropKind::kDorInfo);
  EXPECT_EQ(DropKindOf("Chain.Txt"), DropKind::kChainTxt);
  EXPECT_EQ(DropKindOf("USERINFO.DAT"), DropKind::kUnknown);
  EXPECT_EQ(DropKindOf("DOOR.SYS.BAK"), DropKind::kUnknown);
}

// ReadDropFile against files in a scratch directory.
class ReadDropFileTest : public ::testing::Test {
 protected:
  void Write(const std::string& file, const std::vector<std::string>& lines) {
    // Binary mode keeps the "\r\n" endings exactly as written.
    std::ofstream out(file, std::ios::binary);
    for (const std::string& l : lines) out << l << "\r\n";
  }
  void Configure(const std::string& name) {
    TheDoorConfig().drop_file_name = name;
    // Both names are relative, so the file is looked for in the working directory. Port "1" is no
    // STDIO, so COM0: stays local.
    TheDoorConfig().drop_file_full_name = name;
    TheDoorConfig().port_text = "1";
  }
  test::ScratchDir dir_{false};
  test::FakePlatform platform_{true};
};

TEST_F(ReadDropFileTest, LowerCaseDorInfoIsReadAndApplied) {
  Write("dorinfo3.def", Lines(13, {{4, "COM2"}, {5, "9600 BAUD,N,8,1"}, {7, "ann"}, {8, "caller"}, {10, "1"}, {12, "30"}}));
  Configure("dorinfo3.def");
  ReadDropFile();
  EXPECT_EQ(TheCallerInfo().player_name, "ann caller");
  EXPECT_EQ(TheCallerInfo().baud_text, "9600");
  EXPECT_EQ(TheWriterState().display_mode, 1);
  EXPECT_FALSE(TheWriterState().local_only);
  EXPECT_EQ(TheVisitClock().seconds_left, 30 * 60 - 5);
  // A successful read leaves the start-up at the time-limit step.
  EXPECT_EQ(StartUpStep(), StartUp::kTimeLimitSet);
}

TEST_F(ReadDropFileTest, LocalCallerMakesTheDoorLocalOnly) {
  Write("DOOR.SYS", Lines(52, {{1, "COM0:"}, {2, "0"}, {10, "Sam"}, {19, "150"}, {20, "NG"}}));
  Configure("DOOR.SYS");
  ReadDropFile();
  EXPECT_TRUE(TheWriterState().local_only);
  EXPECT_EQ(TheCallerInfo().baud_text, "Local");
  EXPECT_EQ(TheWriterState().display_mode, 0);
  EXPECT_EQ(TheVisitClock().seconds_left, 99 * 60 - 5);
}

TEST_F(ReadDropFileTest, CallerOnStandardIoIsRemote) {
  Write("DOOR.SYS", Lines(52, {{1, "COM0:"}, {2, "38400"}, {10, "Joe"}, {19, "20"}}));
  Configure("DOOR.SYS");
  // A STDIO port acts like never_local and makes the COM0: caller remote.
  TheDoorConfig().port_text = "STDIO";
  ReadDropFile();
  EXPECT_FALSE(TheWriterState().local_only);
  EXPECT_EQ(TheCallerInfo().baud_text, "38400");
}

TEST_F(ReadDropFileTest, UnknownKindIsTheKindStep) {
  Write("USERINFO.DAT", Lines(5, {}));
  Configure("USERINFO.DAT");
  try {
    ReadDropFile();
    FAIL() << "no error";
  } catch (const RunTimeError& e) {
    EXPECT_EQ(e.number(), kDoorError);
  }
  // The failed step stays recorded after the throw, so the report can say what failed.
  EXPECT_EQ(StartUpStep(), StartUp::kDropFileKind);
}

TEST_F(ReadDropFileTest, UnreadableFileIsTheReadStep) {
  Configure("DOOR.SYS");  // no such file
  try {
    ReadDropFile();
    FAIL() << "no error";
  } catch (const RunTimeError& e) {
    // A missing file throws kFileNotFound, not the kDoorError of an unknown kind.
    EXPECT_EQ(e.number(), kFileNotFound);
  }
  EXPECT_EQ(StartUpStep(), StartUp::kDropFileRead);
}

// DROPFILE= names the drop file itself, whose kind its own name gives, or
// the directory the BBS writes it to, searched for line 5's kind.
TEST(LocateDropFile, AFileByItsOwnNameADirectoryByLineFive) {
  test::ScratchDir dir(false);
  const std::string here = dir.path().string();
  std::filesystem::create_directories(here + "/node2");
  std::filesystem::create_directories(here + "/temp3");
  std::ofstream(here + "/node2/door.sys") << "COM0:\r\n";
  std::ofstream(here + "/node2/info.txt") << "x\r\n";
  std::ofstream(here + "/temp3/DORINFO3.DEF") << "x\r\n";
  struct Case {
    std::string value;
    const char* line5;
    int node;
    std::string full_name;
    const char* kind_name;
  };
  const Case cases[] = {
      {here + "/node2/door.sys", "DOOR32.SYS", 0, here + "/node2/door.sys", "door.sys"},
      {here + "/node2/info.txt", "DOOR.SYS", 0, here + "/node2/info.txt", "info.txt"},
      {here + "/node2", "DOOR.SYS", 0, here + "/node2/DOOR.SYS", "DOOR.SYS"},
      {here + "/node2/", "DOOR.SYS", 0, here + "/node2/DOOR.SYS", "DOOR.SYS"},
      {"node2", "DOOR.SYS", 0, "node2/DOOR.SYS", "DOOR.SYS"},
      {"temp3", "DORINFO1.DEF", 3, "temp3/DORINFO3.DEF", "DORINFO3.DEF"},
      {"temp3", "DORINFO1.DEF", 0, "temp3/DORINFO1.DEF", "DORINFO1.DEF"},
      {"node9/DOOR.SYS", "DOOR.SYS", 0, "node9/DOOR.SYS", "DOOR.SYS"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value + " with " + c.line5);
    const DropFileLocation where = LocateDropFile(c.value, c.line5, c.node);
    EXPECT_EQ(where.full_name, c.full_name);
    EXPECT_EQ(where.kind_name, c.kind_name);
  }
  // The lower-case file is found, and read as DOOR.SYS, whatever line 5 says.
  EXPECT_TRUE(FileExists(here + "/node2/DOOR.SYS"));
  EXPECT_EQ(DropKindOf(LocateDropFile(here + "/node2/door.sys", "DOOR32.SYS", 0).kind_name), DropKind::kDoorSys);
}

}  // namespace
}  // namespace qd
