/*
 * Builds the error log's line from the clock's date and time, and appends it to the log file,
 * turning a failed write into a false return instead of a run-time failure.
 */
#include "door/error_log.h"

#include "common/date.h"
#include "common/errors.h"
#include "common/file_names.h"
#include "common/files.h"
#include "common/identity.h"
#include "door/config.h"
#include "door/platform.h"

namespace qd {

std::string ErrorLogEntry(const std::string& what, const std::string& detail) {
  Clock& clock = TheClock();
  std::string line = std::string(kTitle) + " " + what + " on " + FormatDate(clock.Today()) + " at " +
                     FormatTimeHms(clock.SecondsSinceMidnight());
  // An empty detail adds nothing, so the line then ends at the time.
  if (!detail.empty()) line += ": " + detail;
  return line;
}

bool AppendErrorLog(const std::string& line) {
  try {
    AppendLines(kErrorLogFile, {line}, SharedMode());
    return true;
  } catch (const RunTimeError&) { return false; }
}

}  // namespace qd
