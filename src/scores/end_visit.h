// The closing procedure every visit ends in, run once where the visit ends
// (RunUntilVisitEnds, door/visit_end.h, through the end_visit hook).
#pragma once

namespace qd {

// Whether a visit that ends for `reason` saves the caller's record and
// rewrites the bulletins: it does when the caller has played (or may have).
bool ExitUpdatesRecords(int reason);

// Saves and writes the bulletins when the reason asks for it, tells the
// caller the door is closing, logs the reason and ends the program.
[[noreturn]] void EndVisit(int reason);

}  // namespace qd
