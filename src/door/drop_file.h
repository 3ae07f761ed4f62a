// Drop files: what the BBS tells the door about the caller.
#pragma once

#include <string>
#include <vector>

namespace qd {

struct CallerInfo {
  std::string player_name;
  int minutes = 0;
  int display_mode = 0;  // 1 when the drop file says ANSI colour
  bool rip_terminal = false;
  bool local = false;
  std::string baud_text;
  // DOOR32.SYS: the comm type (0 local, 1 serial, 2 telnet) and the
  // inherited descriptor of the connection; -1 when the file names none.
  int comm_type = -1;
  int comm_handle = -1;
};

CallerInfo& Caller();
void ResetCaller();

// Reads the configured drop file and fills CallerInfo; sets the time limit,
// the local-only flag and the display mode.
void ReadDropFile();

}  // namespace qd
