// What the start-up leaves for the error report: the step it is at (which
// error screen a failure shows) and the log's IN line it built.
#pragma once

#include <string>

namespace qd {

struct StartUpState {
  int step = 0;
  std::string in_line;
};
StartUpState& TheStartUpState();  // the run's (run_state.h)

int StartUpStep();
void SetStartUpStep(int step);

const std::string& InLine();
void SetInLine(const std::string& line);

}  // namespace qd
