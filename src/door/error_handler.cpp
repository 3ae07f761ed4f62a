#include "door/error_handler.h"

#include <optional>

#include "common/colours.h"
#include "common/date.h"
#include "common/file_names.h"
#include "common/files.h"
#include "common/identity.h"
#include "common/retry.h"
#include "common/text.h"
#include "door/config.h"
#include "door/error_log.h"
#include "door/failure_report.h"
#include "door/input.h"
#include "door/line_control.h"
#include "door/platform.h"
#include "door/screen.h"
#include "door/startup_state.h"
#include "door/terminal.h"

namespace qd {

using namespace colour;

namespace {

// The error screen of each start-up step.
std::optional<Screen> StepScreen(StartUp step) {
  switch (step) {
    case StartUp::kCommandLine: return Screen::kHelp;
    case StartUp::kConfiguration: return Screen::kConfigUnreadable;
    case StartUp::kDropFileLookup: return Screen::kDropFileMissing;
    case StartUp::kDropFileRead: return Screen::kDropFileUnreadable;
    case StartUp::kDropFileKind: return Screen::kUnknownDropFile;
    case StartUp::kTimeLimitSet: return Screen::kStartupFailed;
    case StartUp::kNone: break;
  }
  return std::nullopt;
}

std::string ErrorText(int number) {
  switch (number) {
    case kFileNotFound: return "File not found";
    case kDeviceIoError: return "Comm Port I/O Error";
    case kBadFileName: return "Bad file name specified";
    case kPermissionDenied: return "Permission denied";
    case kPathNotFound: return "Path Not Found";
    default: return "Unexplainable Error";
  }
}

}  // namespace


void InstallErrorTrap() {
  InstallErrorHandler([](const RunTimeError& e) {
    NoteFailure(e);
    HandleRunTimeError(e);
  });
}

void ResetSharingRetries() { TheErrorHandlerState().sharing_retries = 0; }
int CountSharingRetry() { return ++TheErrorHandlerState().sharing_retries; }

void HandleRunTimeError(const RunTimeError& failure) {
  const int number = failure.number();
  // Only a lock another node holds goes away by itself, so only that is
  // waited for. A permission, a missing directory or a full disk fails the
  // same way every time: it is reported at once.
  if (failure.HeldByAnother() && TheDoorConfig().multi_node) {
    Pause(1, false);
    if (CountSharingRetry() <= kSharingRetries) return;
    NoteFailureDetail(DescribeFailure(failure) + " (still, after " + std::to_string(kSharingRetries) +
                      " tries a second apart)");
    ReportFatalError(number);
  }
  Console& con = TheConsole();
  con.SetColours(kGrey, kBlack);
  TheWriterState().foreground = 7;
  TheWriterState().background = 0;
  con.SetWindow(1, 23);
  con.ClearWindow();
  TheErrorHandlerState().failure_ends_visit = true;
  if (const std::optional<Screen> screen = StepScreen(StartUpStep())) {
    // An error screen that cannot itself be shown (a missing screen
    // library) leaves the failure to the plain report.
    InstallErrorHandler([](const RunTimeError& e) {
      NoteFailure(e);
      ReportFatalError(e.number());
    });
    ReportStartUpFailure(number);
    ShowScreen(*screen, false);
    SetColours(kGrey, kBlack);
    ShutDown();
  }
  ReportFatalError(number);
}

void ReportFatalError(int number) {
  MarkVisitEnding();
  if (bool& reported = TheErrorHandlerState().error_reported; !reported) {
    reported = true;
    // The status first: a failure inside the report itself is not reported
    // again, and the program ends with the failure's status all the same.
    const std::string line = ErrorLogLine(number);
    NoteFatalFailure(line);
    InstallErrorHandler([](const RunTimeError&) { ShutDown(); });
    for (int i = 0; i < 23; ++i) PrintAt("", -1, -1, kBlack, kBlack, 1);
    PrintAt(ErrorText(number), -1, -1, kWhite, kBlack, 1);
    PrintAt(std::string("Please notify SYSOP of program failure in ") + kTitle, -1, -1, kWhite, kBlack, 1);
    // An error log that cannot be written (a read-only or full disk) leaves
    // nothing more to tell: the program ends all the same.
    AppendErrorLog(line);
  }
  ShutDown();
}

}  // namespace qd
