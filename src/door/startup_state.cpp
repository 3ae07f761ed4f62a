/*
 * Reads and writes the start-up step and the log's IN line, both held in the run's StartUpState.
 */
#include "door/startup_state.h"

namespace qd {

StartUp StartUpStep() { return TheStartUpState().step; }
void SetStartUpStep(StartUp step) { TheStartUpState().step = step; }
const std::string& InLine() { return TheStartUpState().in_line; }
void SetInLine(const std::string& line) { TheStartUpState().in_line = line; }

}  // namespace qd
