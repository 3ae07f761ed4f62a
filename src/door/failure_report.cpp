#include "door/failure_report.h"

#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>

#include "common/date.h"
#include "common/errors.h"
#include "common/exit_status.h"
#include "common/file_names.h"
#include "common/files.h"
#include "common/identity.h"
#include "common/users.h"
#include "door/config.h"
#include "door/drop_file.h"
#include "door/error_log.h"
#include "door/line/line_viewer.h"
#include "door/line/make_line.h"
#include "door/line_control.h"
#include "door/platform.h"
#include "door/terminal.h"

namespace qd {
namespace {

// Why a file operation failed, in lower-case words.
std::string FaultReason(const RunTimeError& failure) {
  const int err = failure.fault().os_error;
  if (failure.HeldByAnother()) return "locked by another node or program";
  if (err == EISDIR) return "is a directory, not a file";
  if (err == 0) return failure.number() == kInputPastEnd ? "ends before the part read" : failure.what();
  std::string reason = std::strerror(err);
  if (!reason.empty()) reason[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(reason[0])));
  return reason;
}

// The caller hears of the failure on the line when it is open, or straight
// on standard output when that is the caller's connection and the door has
// not opened it yet.
void TellCaller() {
  const std::string notice = std::string("\r\n") + kCallerNotice + "\r\n";
  if (LineOpen()) {
    if (TheWriterState().local_only) return;
    TheLineViewer().SendAsIs(notice);
    TheLine().Flush();
    return;
  }
  const DoorConfig& config = TheDoorConfig();
  if (!config.local && LineOnStandardIo(config.port_text, config.irq_text, config.fossil))
    WriteStandardOutput(notice);
}

}  // namespace

void SetFailureSubject(int exit_status, const std::string& subject) {
  FailureReportState& report = TheFailureReportState();
  report.subject_status = exit_status;
  report.subject = subject;
  report.detail.clear();
}

void ClearFailureSubject() { SetFailureSubject(kExitOk, ""); }

void NoteFailureDetail(const std::string& detail) { TheFailureReportState().detail = detail; }

void NoteFailure(const RunTimeError& failure) { NoteFailureDetail(DescribeFailure(failure)); }

std::string DescribeFailure(const RunTimeError& failure) {
  const FileFault& fault = failure.fault();
  if (fault.file.empty()) return failure.what();
  // What was being done says nothing more of a directory where a file
  // should be.
  const bool operation_helps = fault.os_error != EISDIR && !fault.operation.empty();
  std::string text = fault.file + ": " + (operation_helps ? fault.operation + ": " : "") + FaultReason(failure);
  // Whose permission it was is what the sysop needs to mend it.
  if (fault.os_error == EACCES || fault.os_error == EPERM) text += " (the door runs as " + ProcessUser() + ")";
  return text;
}

bool StandardErrorIsCallersLine() {
  const DoorConfig& config = TheDoorConfig();
  // A connection the door made itself (CONNECT=) is never its standard error.
  if (config.local || config.port_text.empty() || !config.connect.empty()) return false;
  DoorConfig split = config;
  SplitPortText(&split);
  const CallerInfo& caller = TheCallerInfo();
  const LineChoice line =
      ChooseLine(split.port_text, split.irq_text, config.fossil, caller.comm_type, caller.comm_handle);
  switch (line.kind) {
    case LineKind::kStdio:
    case LineKind::kFossil:
      return StandardErrorIs(STDIN_FILENO) || StandardErrorIs(STDOUT_FILENO);
    case LineKind::kInheritedSerial:
    case LineKind::kInheritedTelnet:
      return StandardErrorIs(line.handle);
    case LineKind::kSerialDevice:
      return StandardErrorIsPath(line.device);
    case LineKind::kConnect:
    case LineKind::kNone:
      break;
  }
  return false;
}

void WriteSysopLine(const std::string& line) {
  if (StandardErrorIsCallersLine())
    WriteSystemLog(line);
  else
    WriteStandardError(line);
}

std::string ErrorLogLine(int number) {
  const FailureReportState& report = TheFailureReportState();
  std::string detail = report.detail;
  if (!report.subject.empty()) detail = report.subject + (detail.empty() ? "" : ": " + detail);
  return ErrorLogEntry("ERROR " + std::to_string(number), detail);
}

void ReportStartUpFailure(int number) {
  if (TheFailureReportState().subject.empty()) return;
  const std::string line = ErrorLogLine(number);
  WriteSysopLine(line);
  NoteRunExitStatus(TheFailureReportState().subject_status);
  ClearFailureSubject();
  // The sysop has the line even when the error log cannot take it.
  AppendErrorLog(line);
  TellCaller();
}

void NoteFatalFailure(const std::string& line) {
  WriteSysopLine(line);
  const FailureReportState& report = TheFailureReportState();
  NoteRunExitStatus(report.subject.empty() ? kExitFailure : report.subject_status);
}

}  // namespace qd
