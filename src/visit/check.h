// The "CHECK" command: reads the configuration and the drop file as a visit
// would and says, in plain lines, what it found. Only what would stop a
// visit is a problem; what a visit plays through but the sysop should see
// (a bulletin it cannot write, a value the door does not take as written)
// is a warning.
#pragma once

#include <string>
#include <vector>

#include "door/config.h"

namespace qd {

// What the check found, line by line, and the exit status a visit's
// start-up would end with: the first problem's status (configuration 3,
// drop file 4, line 5, anything else that would stop a visit 1).
class CheckReport {
 public:
  void Heading(const std::string& text);
  void Say(const std::string& text);
  void Warn(const std::string& text);
  void Problem(int exit_status, const std::string& text);

  const std::vector<std::string>& lines() const { return lines_; }
  int status() const { return status_; }
  int problems() const { return problems_; }
  int warnings() const { return warnings_; }

 private:
  std::vector<std::string> lines_;
  int status_ = 0;
  int problems_ = 0;
  int warnings_ = 0;
};

// Text from a file or the file system, safe and readable on the sysop's
// terminal.
std::string Shown(const std::string& text);

// The whole check of the set-up in the working directory: the configuration
// file and the words of the command line (LOCAL, ALIAS, FOSSIL) are those the
// start-up left in TheDoorConfig().
CheckReport CheckSetUp();

// The parts after the configuration: the game directory, the bulletins, the
// shipped files, the player and champion files and the league.
void CheckGameFiles(const DoorConfig& config, CheckReport* report);

// Runs the check, prints it on standard output and returns the exit status.
int RunCheck();

}  // namespace qd
