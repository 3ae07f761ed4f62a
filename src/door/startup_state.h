// What the start-up leaves for the error report: the step it is at (which
// error screen a failure shows) and the log's IN line it built.
#pragma once

#include <string>

namespace qd {

// The start-up's steps, in the order they run. A failure during one shows
// its error screen (StepScreen in error_handler.cpp); kNone shows none.
enum class StartUp {
  kNone,            // before the start-up and after it (a failure is the
                    // game's), and a failure with no screen of its own
  kCommandLine,     // the command line's own runs: SETUP, IBBS, the help ("?")
  kConfiguration,   // the configuration read, and the data editor that needs it
  kDropFileLookup,  // the drop file looked for
  kDropFileRead,    // the drop file read
  kDropFileKind,    // a drop file of a kind the door does not know
  kTimeLimitSet,    // the time limit set: the rest of the drop file, the
                    // line, the welcome screens
};

struct StartUpState {
  StartUp step = StartUp::kNone;
  std::string in_line;
};
StartUpState& TheStartUpState();  // the run's (run_state.h)

StartUp StartUpStep();
void SetStartUpStep(StartUp step);

const std::string& InLine();
void SetInLine(const std::string& line);

}  // namespace qd
