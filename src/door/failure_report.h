// How a failure reaches the sysop beyond the screen: the error log's line,
// naming what the start-up was working on and why it failed; the same line
// on standard error, which BBS packages log; a short plain line to the
// caller; and the program's exit status.
#pragma once

#include <string>

#include "common/exit_status.h"

namespace qd {

// What the program is working on (the start-up's configuration, drop file
// and line; a tool): the exit status a failure of it ends the program with,
// and the thing concerned in plain words ("drop file /bbs/node1/DOOR.SYS").
// Cleared when that work is done or its failure has been reported.
void SetFailureSubject(int exit_status, const std::string& subject);
void ClearFailureSubject();

// The failure's own words ("open DOOR.SYS: Permission denied"), noted by the
// error trap before it handles a failure.
void NoteFailureDetail(const std::string& detail);

// The error log's line for failure `number`: the title, " ERROR", the
// number, the date and the time, then, while there is a subject,
// ": ", the subject, ": " and the failure's own words.
std::string ErrorLogLine(int number);

// Reports a failure of the start-up (nothing when no subject is set): its
// line in QUORR-DR.ERR and on standard error, a short plain line to the
// caller when the caller's connection is there, and its exit status.
void ReportStartUpFailure(int number);

// A failure reported by the plain error report: its line on standard error
// and its exit status (the subject's, otherwise kExitFailure).
void NoteFatalFailure(const std::string& line);

// The failure being reported: its exit status, subject and detail.
struct FailureReportState {
  int subject_status = kExitOk;
  std::string subject;
  std::string detail;
};
FailureReportState& TheFailureReport();  // the run's (run_state.h)

// What a caller is told when the door cannot start.
inline constexpr const char* kCallerNotice = "Sorry, the game cannot start just now. Please tell the sysop.";

}  // namespace qd
