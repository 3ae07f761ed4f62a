// The start-up of the door: configuration, command line, drop file, line,
// status line, the welcome screen and the display question.
#pragma once

#include <string>
#include <vector>

#include "door/startup_state.h"

namespace qd {

// Runs the start-up with the words of the command line. Returns when the
// visit may begin; otherwise ends the program (setup, editor, league run,
// check, refusals, errors) by ProgramExit.
void DoorStartUp(const std::vector<std::string>& words);
void ReadConfiguration();
// Reads the configured drop file and fills CallerInfo; sets the time limit,
// the local-only flag and the display mode.
void ReadDropFile();

}  // namespace qd
