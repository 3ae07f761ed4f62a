// The signals a door can be sent while a visit runs. Each ends the visit
// through its closing procedure: the record and the bulletins saved, the
// activity log written, the terminal given back, the node's socket and lock
// removed, and the status 128 plus the signal's number. (A hang-up signal
// while a caller's line is open is the lost carrier, as the remote tests
// show.)
#include <gmock/gmock.h>
#include <signal.h>

#include <fstream>
#include <string>

#include "harness/harness.h"
#include "stdio_door.h"

namespace qd::test {
namespace {

using testing::HasSubstr;

struct SignalCase {
  const char* name;
  const char* args;  // the command line
  const char* port;  // configuration line 1
  const char* drop_port;  // DOOR.SYS line 1
  int signal;
};

// The door's process: the only child of the shell that runs it.
pid_t DoorProcess(pid_t shell) {
  std::ifstream children("/proc/" + std::to_string(shell) + "/task/" + std::to_string(shell) + "/children");
  pid_t pid = 0;
  children >> pid;
  return pid;
}

// The node's watch socket and its lock (the drop file names no node).
constexpr char kNodeSocket[] = "QUORR-DR.NODE1.SOCK";
constexpr char kNodeLock[] = "QUORR-DR.NODE1.LOCK";

class EndSignals : public testing::TestWithParam<SignalCase> {};

TEST_P(EndSignals, EndTheVisitThroughItsClosingProcedure) {
  const SignalCase& c = GetParam();
  GameDir dir;
  PrepareDoor(dir, {.port = c.port}, {.port = c.drop_port});
  const bool caller_on_stdio = std::string(c.port) == "STDIO";
  // The shell notes the terminal's settings before and after the door, and
  // the door's status.
  Session game({.dir = dir.path(),
                .args = {"-c", "stty -g > before.stty; '" + GameProgram() + "' " + c.args +
                                   "; echo $? > status; stty -g > after.stty"},
                .program = "/bin/sh",
                .term = caller_on_stdio ? "ansi" : "xterm-256color",
                .charset = caller_on_stdio ? Charset::Cp437 : Charset::Utf8,
                .faketime = "@2024-03-15 10:20:00"});
  game.Start();
  ASSERT_NO_FATAL_FAILURE(PassWelcomeAndTitle(game.console()));
  // A hand dealt: the record in memory has changed since it was read.
  ASSERT_NO_FATAL_FAILURE(DealOneHand(game.console()));
  ASSERT_TRUE(dir.Exists(kNodeSocket));
  ASSERT_TRUE(dir.Exists(kNodeLock));
  const pid_t door = DoorProcess(game.pid());
  ASSERT_GT(door, 0);
  ASSERT_EQ(kill(door, c.signal), 0);
  ASSERT_TRUE(game.WaitForExit());

  EXPECT_EQ(dir.ReadFile("status"), std::to_string(128 + c.signal) + "\n");
  EXPECT_EQ(dir.ReadFile("after.stty"), dir.ReadFile("before.stty"));
  const std::vector<std::string> log = dir.ReadLines("QUORR-DR.LOG");
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[2], "OUT: 10:20 Ended By Signal");
  const std::string record = dir.ReadFile("QUORR-DR.DAT");
  ASSERT_EQ(record.size(), kPlayerRecordLength);
  const PlayerRecord saved = DecodePlayerRecord(record);
  EXPECT_EQ(saved.hands_played, 1);
  EXPECT_EQ(MoneyToUnits(saved.score), 499);
  EXPECT_FALSE(dir.Exists(kNodeSocket));
  EXPECT_FALSE(dir.Exists(kNodeLock));
  // Only the closing procedure writes the bulletins.
  EXPECT_THAT(dir.ReadFile("QDBULL.ASC"), HasSubstr("- Quorrel Draw Score Card -"));
}

INSTANTIATE_TEST_SUITE_P(
    Modes, EndSignals,
    testing::Values(SignalCase{"LocalPlaySigint", "LOCAL", "0", "COM0:", SIGINT},
                    SignalCase{"LocalPlaySighup", "LOCAL", "0", "COM0:", SIGHUP},
                    // A caller's line of port 0: nothing reaches a caller; the
                    // sysop plays on the console.
                    SignalCase{"NoLineSigterm", "", "0", "COM1:", SIGTERM},
                    SignalCase{"CallerOnStdioSigquit", "", "STDIO", "COM0:", SIGQUIT},
                    // Signals whose default action would kill the door
                    // outright, the record unsaved and the terminal raw.
                    SignalCase{"CallerOnStdioSigusr1", "", "STDIO", "COM0:", SIGUSR1},
                    SignalCase{"CallerOnStdioSigalrm", "", "STDIO", "COM0:", SIGALRM},
                    SignalCase{"LocalPlaySigusr2", "LOCAL", "0", "COM0:", SIGUSR2},
                    SignalCase{"CallerOnStdioRealTime", "", "STDIO", "COM0:", SIGRTMIN + 3}),
    [](const testing::TestParamInfo<SignalCase>& info) { return std::string(info.param.name); });

// A door started with standard input or output closed has no caller's line
// there: it takes none of its own descriptors (the signal pipe, a file) for
// one, and ends at once as a line that could not be opened. (The real clock:
// libfaketime, preloaded, would open a descriptor of its own before the
// program starts.)
TEST(ClosedStandardIo, IsALineThatCannotBeOpened) {
  const std::pair<const char*, const char*> cases[] = {{"0<&-", "standard input is not open"},
                                                       {">&-", "standard output is not open"}};
  for (const auto& [redirection, why] : cases) {
    SCOPED_TRACE(redirection);
    GameDir dir;
    PrepareStdioDoor(dir, {}, {});
    Session game({.dir = dir.path(),
                  .args = {"-c", "'" + GameProgram() + "' " + redirection + "; echo $? > status"},
                  .program = "/bin/sh",
                  .term = "ansi",
                  .charset = Charset::Cp437});
    game.Start();
    ASSERT_TRUE(game.WaitForExit());
    EXPECT_EQ(dir.ReadFile("status"), "5\n");
    EXPECT_THAT(dir.ReadFile("QUORR-DR.ERR"),
                HasSubstr(std::string("caller's line, standard input/output: ") + why));
    EXPECT_FALSE(dir.Exists("QUORR-DR.LOG"));
  }
}

}  // namespace
}  // namespace qd::test
