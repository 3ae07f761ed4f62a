// The plain error report: its line in QUORR-DR.ERR and the exit status, in
// the middle of a game and while the start-up works on its line.
#include "door/failure_report.h"

#include <gmock/gmock.h>

#include <cerrno>
#include <memory>

#include "common/errors.h"
#include "common/exit_status.h"
#include "common/files.h"
#include "common/retry.h"
#include "common/users.h"
#include "door/config.h"
#include "door/error_handler.h"
#include "door/line_control.h"
#include "harness/fake_platform.h"

namespace qd {
namespace {

int ReportedStatus(int number) {
  try {
    ReportFatalError(number);
  } catch (const ProgramExit& exit) {
    return exit.status;
  }
  ADD_FAILURE() << "the report did not end the program";
  return -1;
}

TEST(ReportFatalError, InTheGameEndsWithStatus1AndTheErrorLogsLine) {
  test::ScratchDir dir;
  test::FakePlatform p(true);
  EXPECT_EQ(ReportedStatus(kFileNotFound), kExitFailure);
  EXPECT_EQ(ReadLines("QUORR-DR.ERR", Share::kNone),
            std::vector<std::string>{"Quorrel Draw ERROR 53 on 03-21-2026 at 12:00:00"});
  EXPECT_NE(p.line.drawn.find("File not found"), std::string::npos);
}

TEST(ReportFatalError, DuringTheStartUpNamesWhatFailedAndTakesItsStatus) {
  test::ScratchDir dir;
  test::FakePlatform p(true);
  SetFailureSubject(kExitLine, "caller's line, standard input/output (FOSSIL)");
  NoteFailureDetail("no connection on standard input for the FOSSIL switch");
  EXPECT_EQ(ReportedStatus(kDoorError), kExitLine);
  EXPECT_EQ(ReadLines("QUORR-DR.ERR", Share::kNone),
            std::vector<std::string>{"Quorrel Draw ERROR 255 on 03-21-2026 at 12:00:00: caller's line, standard "
                                     "input/output (FOSSIL): no connection on standard input for the FOSSIL switch"});
  // Once reported, the end of the program keeps the status.
  EXPECT_EQ(RunExitStatus(), kExitLine);
}

// The error trap tries a step again only when another node holds its file
// locked, in multi-node operation; every other failure of a file is
// reported at once, and its line names the file, what was done, why and,
// for a permission, the user the door runs as.
TEST(ErrorTrap, WaitsOnlyForALockAnotherNodeHoldsAndNamesTheFile) {
  struct Case {
    int os_error;
    bool multi_node;
    int attempts;
    std::string said;  // after "QUORR-DR.DAT: open for writing: "
  } cases[] = {
      {EWOULDBLOCK, true, kSharingRetries + 1,
       "locked by another node or program (still, after 25 tries a second apart)"},
      {EWOULDBLOCK, false, 1, "locked by another node or program"},
      {EACCES, true, 1, "permission denied (the door runs as " + ProcessUser() + ")"},
      {EPERM, true, 1, "operation not permitted (the door runs as " + ProcessUser() + ")"},
      {EROFS, true, 1, "read-only file system"},
      {ENOENT, true, 1, "no such file or directory"},
      {ENOTDIR, true, 1, "not a directory"},
  };
  for (const Case& c : cases) {
    test::ScratchDir dir;
    test::FakePlatform p(true);
    TheDoorConfig().multi_node = c.multi_node;
    InstallErrorTrap();
    int attempts = 0;
    int status = -1;
    try {
      RunFileStep([&] {
        ++attempts;
        throw RunTimeError(ErrorNumberFromErrno(c.os_error), "open QUORR-DR.DAT",
                           FileFault{"QUORR-DR.DAT", "open for writing", c.os_error});
      });
    } catch (const ProgramExit& exit) {
      status = exit.status;
    }
    InstallErrorHandler(nullptr);
    EXPECT_EQ(attempts, c.attempts) << c.said;
    EXPECT_EQ(status, kExitFailure) << c.said;
    const std::vector<std::string> lines = ReadLines("QUORR-DR.ERR", Share::kNone);
    ASSERT_EQ(lines.size(), 1u) << c.said;
    EXPECT_THAT(lines[0], testing::StartsWith("Quorrel Draw ERROR " +
                                              std::to_string(ErrorNumberFromErrno(c.os_error)) + " on 03-21-2026 at "));
    EXPECT_THAT(lines[0], testing::EndsWith(": QUORR-DR.DAT: open for writing: " + c.said));
  }
}

// A caller lost while a failure is reported has the carrier-lost screen,
// and the failure ends the program with its status: the visit's closing
// procedure does not run after a failure.
TEST(ErrorTrap, ACallerLostDuringTheReportEndsItWithoutTheClosingProcedure) {
  test::ScratchDir dir;
  test::FakePlatform p(true);
  InstallErrorTrap();
  int closings = 0;
  TheDoorHooks().end_visit = [&](int) { ++closings; };
  int status = -1;
  try {
    RunUntilVisitEnds([&] {
      RunFileStep([&] {
        p.line.carrier_lost = true;
        throw RunTimeError(kFileNotFound, "open QUORR-DR.DAT", FileFault{"QUORR-DR.DAT", "open for reading", ENOENT});
      });
    });
  } catch (const ProgramExit& exit) {
    status = exit.status;
  }
  InstallErrorHandler(nullptr);
  EXPECT_EQ(status, kExitFailure);
  EXPECT_EQ(closings, 0);
  EXPECT_NE(p.Row(11).find("The caller's line has dropped."), std::string::npos);
  EXPECT_TRUE(p.line.closed);
}

// A real lock: another open of the file holds it while the trap waits.
TEST(ErrorTrap, ALockHeldByAnotherOpenIsWaitedForAndTheStepRunsAgain) {
  test::ScratchDir dir;
  test::FakePlatform p(true);
  TheDoorConfig().multi_node = true;
  InstallErrorTrap();
  auto holder = std::make_unique<OpenFile>("QUORR-DR.DAT", OpenFile::kReadWrite, Share::kExclusive);
  int attempts = 0;
  RunFileStep([&] {
    // The other node lets go after the third try.
    if (++attempts == 3) holder.reset();
    OpenFile file("QUORR-DR.DAT", OpenFile::kReadWrite, Share::kShared);
  });
  InstallErrorHandler(nullptr);
  EXPECT_EQ(attempts, 3);
  EXPECT_FALSE(FileExists("QUORR-DR.ERR"));
}

}  // namespace
}  // namespace qd
