// The main program of one caller's visit.
#pragma once

#include <string>
#include <vector>

namespace qd {

// Runs the whole visit (or the tool the command line's words name). The
// program ends by ProgramExit: after the visit's closing procedure, which
// runs here once the visit's end has unwound to here, or from a tool or a
// failure's report.
void RunVisit(const std::vector<std::string>& words);

struct VisitState;
// Takes the game's settings from the configuration's lines into the visit
// state: lines 3 and 4 as name keys, lines 12 to 14 with their range rules.
// Fewer than 14 lines is a run-time error (62).
void ApplyGameSettings(const std::vector<std::string>& lines, VisitState* visit);

}  // namespace qd
