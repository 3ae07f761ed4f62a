// The error log, QUORR-DR.ERR: one line for each failure or warning the
// sysop should see, kept across visits.
#pragma once

#include <string>

namespace qd {

// A line of the error log: the title, a space, `what` ("ERROR 53",
// "WARNING"), " on " the date, " at " the time, then ": " and `detail`
// when there is one.
std::string ErrorLogEntry(const std::string& what, const std::string& detail = "");
// Appends `line` to QUORR-DR.ERR; false when it cannot be written (a
// read-only or full disk), which is never a failure of its own.
bool AppendErrorLog(const std::string& line);

}  // namespace qd
