// The WATCH command: the sysop's view of a running node on this terminal,
// live, with the sysop's keys acting as at the node's own console.
//
// Keys of the watcher itself: Ctrl-] detaches (the visit goes on untouched)
// and Ctrl-T takes the steering over from another watcher. Every other key
// goes to the door while this watcher steers. On a terminal with a row
// below the 80 x 25 view, that row says which node is shown, who steers
// and these keys.
#pragma once

#include <string>

namespace qd {

inline constexpr char kDetachKey = '\x1d';  // Ctrl-]
inline constexpr char kSteerKey = '\x14';   // Ctrl-T

// "WATCH [n]": attaches to node `operand` (a number), or with no operand
// to the one node running here; with several it lists them and asks for a
// number. Returns the exit status: 0 after detaching or when the visit
// ended, 1 when no node could be watched, 2 for a wrong or missing number.
int RunWatch(const std::string& operand);

}  // namespace qd
