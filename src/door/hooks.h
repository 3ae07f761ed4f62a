// Where the door kit calls into the game: the closing procedure, the time
// warning of the table, and the tools the command line hands over to.
// The game installs them at start-up; the defaults keep the door kit usable
// on its own (tests, tools).
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace qd {

struct DoorHooks {
  // The closing procedure with an exit reason, run where the visit ends
  // (visit_end.h); it ends the program.
  std::function<void(int reason)> end_visit;
  // The minutes-remaining warning; `key_waiting`: a key typed before it
  // was shown waits to be read after it.
  std::function<void(bool key_waiting)> time_warning;
  std::function<void()> run_setup;
  std::function<void()> run_data_editor;
  // "IBBS" with the words after it; returns the program's exit status.
  std::function<int(const std::vector<std::string>& words)> process_league;
  // "CHECK" and "INSTALL": they say what they found on standard output
  // and return the program's exit status.
  std::function<int()> run_check;
  std::function<int()> lay_out_game_directory;
};

DoorHooks& TheDoorHooks();

}  // namespace qd
