// Where the door kit calls into the game: the closing procedure, the time
// warning of the table, and the tools the command line hands over to.
// The game installs them at start-up; the defaults keep the door kit usable
// on its own (tests, tools).
#pragma once

#include <functional>
#include <string>

namespace qd {

struct DoorHooks {
  // The closing procedure with an exit reason; it ends the program.
  std::function<void(int reason)> end_visit;
  std::function<void()> time_warning;
  std::function<void()> run_setup;
  std::function<void()> run_data_editor;
  // The "IBBS" command with the whole command line; returns the exit status.
  std::function<int(const std::string& command_line)> process_league;
};

DoorHooks& Hooks();

// Runs the closing procedure; never returns.
[[noreturn]] void EndVisitFromDoor(int reason);

}  // namespace qd
