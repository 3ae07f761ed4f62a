// The close of a month: the month's players ranked into the file itself, last
// month's champion recorded, the player file and the league's master score
// file archived under the month's number, the league's working files cleared.
#pragma once

#include <string>
#include <vector>

#include "common/date.h"
#include "common/file_names.h"
#include "common/files.h"

namespace qd {

// The maintenance's marker file: it names a month whose close has archived
// its files but may not have taken them out of play yet; the next
// maintenance finishes that close. The maintenance itself is guarded by
// holding the champion file.

// Closes month `month` on `today`. `champion` is the champion file, which the
// day maintenance holds (alone in multi-node operation) for the whole time.
// Every step can be cut short by a killed process: the files in play stay
// until the archives are whole, and the marker then lets the next
// maintenance finish the close.
void MonthRollover(int month, const Date& today, RecordFile* champion);

// Finishes a close named by the marker file, if there is one: last month's
// champion (from the ranked archive) and the new month into the champion
// file, the month's files out of play, the marker removed.
void FinishMonthClose(const Date& today, RecordFile* champion);

// The month (1 to 12) whose close the marker file names, 0 when there is
// none: its archives are whole, and the next maintenance finishes it.
int MonthBeingClosed();

}  // namespace qd
