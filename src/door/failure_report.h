// How a failure reaches the sysop beyond the screen: the error log's line,
// naming what the start-up was working on and why it failed; the same line
// on standard error, which BBS packages log (or in the system log when
// standard error is the caller's screen); a short plain line to the caller;
// and the program's exit status.
#pragma once

#include <string>

#include "common/errors.h"
#include "common/exit_status.h"

namespace qd {

// What the program is working on (the start-up's configuration, drop file
// and line; a tool): the exit status a failure of it ends the program with,
// and the thing concerned in plain words ("drop file /bbs/node1/DOOR.SYS").
// Cleared when that work is done or its failure has been reported.
void SetFailureSubject(int exit_status, const std::string& subject);
void ClearFailureSubject();

// The failure's own words, noted by the error trap before it handles a
// failure: DescribeFailure's (NoteFailure), or words of the caller's own.
void NoteFailure(const RunTimeError& failure);
void NoteFailureDetail(const std::string& detail);

// A failure in the sysop's words. One on a file names the file, what was
// being done and why, and for a permission the user and group the door
// runs as: "QUORR-DR.DAT: open for writing: permission denied (the door
// runs as bbs:bbs)". Any other failure gives its own words.
std::string DescribeFailure(const RunTimeError& failure);

// Standard error is the caller's line (the terminal or socket the caller
// is on, or will be once the line is open): what is written there reaches
// the caller, not the sysop.
bool StandardErrorIsCallersLine();

// The error log's line for failure `number`: the title, " ERROR", the
// number, the date and the time, then ": " and, while there is a subject,
// the subject, ": " and the failure's own words; otherwise the failure's
// own words alone (nothing more when none were noted).
std::string ErrorLogLine(int number);

// Reports a failure of the start-up (nothing when no subject is set): its
// line in QUORR-DR.ERR and for the sysop (WriteSysopLine), a short plain
// line to the caller when the caller's connection is there, and its exit
// status.
void ReportStartUpFailure(int number);

// A failure reported by the plain error report: its line for the sysop
// (WriteSysopLine) and its exit status (the subject's, otherwise
// kExitFailure).
void NoteFatalFailure(const std::string& line);

// A line for the sysop: on standard error, where BBS packages log what a
// door says, unless standard error is the caller's line; then in the system
// log instead, so the caller never reads the server's paths.
void WriteSysopLine(const std::string& line);

// The failure being reported: its exit status, subject and detail.
struct FailureReportState {
  int subject_status = kExitOk;
  std::string subject;
  std::string detail;
};
FailureReportState& TheFailureReportState();  // the run's (run_state.h)

// What a caller is told when the door cannot start.
inline constexpr const char* kCallerNotice = "Sorry, the game cannot start just now. Please tell the sysop.";

}  // namespace qd
