#include "door/failure_report.h"

#include "common/date.h"
#include "common/errors.h"
#include "common/exit_status.h"
#include "common/file_names.h"
#include "common/files.h"
#include "common/identity.h"
#include "door/config.h"
#include "door/error_log.h"
#include "door/line/make_line.h"
#include "door/line_control.h"
#include "door/platform.h"
#include "door/terminal.h"

namespace qd {
namespace {

// The caller hears of the failure on the line when it is open, or straight
// on standard output when that is the caller's connection and the door has
// not opened it yet.
void TellCaller() {
  const std::string notice = std::string("\r\n") + kCallerNotice + "\r\n";
  if (LineOpen()) {
    if (Terminal().local_only) return;
    TheLine().Send(notice);
    TheLine().Flush();
    return;
  }
  const DoorConfig& config = Config();
  if (!config.local && LineOnStandardIo(config.port_text, config.irq_text, config.fossil))
    WriteStandardOutput(notice);
}

}  // namespace

void SetFailureSubject(int exit_status, const std::string& subject) {
  FailureReportState& report = TheFailureReport();
  report.subject_status = exit_status;
  report.subject = subject;
  report.detail.clear();
}

void ClearFailureSubject() { SetFailureSubject(kExitOk, ""); }

void NoteFailureDetail(const std::string& detail) { TheFailureReport().detail = detail; }

std::string ErrorLogLine(int number) {
  const FailureReportState& report = TheFailureReport();
  return ErrorLogEntry("ERROR " + std::to_string(number),
                       report.subject.empty() ? "" : report.subject + (report.detail.empty() ? "" : ": " + report.detail));
}

void ReportStartUpFailure(int number) {
  if (TheFailureReport().subject.empty()) return;
  const std::string line = ErrorLogLine(number);
  WriteStandardError(line);
  NoteRunExitStatus(TheFailureReport().subject_status);
  ClearFailureSubject();
  // Standard error has the line even when the error log cannot take it.
  AppendErrorLog(line);
  TellCaller();
}

void NoteFatalFailure(const std::string& line) {
  WriteStandardError(line);
  const FailureReportState& report = TheFailureReport();
  NoteRunExitStatus(report.subject.empty() ? kExitFailure : report.subject_status);
}

}  // namespace qd
