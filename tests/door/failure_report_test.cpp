// The plain error report: its line in QUORR-DR.ERR and the exit status, in
// the middle of a game and while the start-up works on its line.
#include "door/failure_report.h"

#include <gtest/gtest.h>

#include "common/errors.h"
#include "common/exit_status.h"
#include "common/files.h"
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
  EXPECT_NE(p.line.sent.find("File not found"), std::string::npos);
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

}  // namespace
}  // namespace qd
