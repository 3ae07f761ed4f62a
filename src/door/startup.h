// The start-up of the door: configuration, command line, drop file, line,
// status line, the welcome screen and the display question.
#pragma once

#include <string>
#include <vector>

namespace qd {

// Start-up step numbers: which error screen a failure shows.
int StartUpStep();
void SetStartUpStep(int step);

// Runs the start-up with the words of the command line. Returns when the
// visit may begin; otherwise ends the program (setup, editor, league run,
// check, refusals, errors) by ProgramExit.
void DoorStartUp(const std::vector<std::string>& words);
void ReadConfiguration();

// The log's IN line built during the start-up.
const std::string& InLine();
void SetInLine(const std::string& line);

}  // namespace qd
