// The main program of one caller's visit.
#pragma once

#include <string>

namespace qd {

// Runs the whole visit (or the tool the command line names); ends by
// throwing ProgramExit, never by returning normally.
[[noreturn]] void RunVisit(const std::string& command_line);

// Lines 12 to 14 of the configuration with their range rules applied.
struct GameSettings {
  int hands_per_day = 99;
  int extra_days_per_day = 0;
  int play_ahead_start_day = 31;
};
GameSettings ParseGameSettings(const std::string& line12, const std::string& line13, const std::string& line14);

}  // namespace qd
