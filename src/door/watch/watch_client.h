// The WATCH command: the sysop's view of a running node on this terminal,
// live, with the sysop's keys acting as at the node's own console.
//
// Keys of the watcher itself: Ctrl-] detaches (the visit goes on untouched)
// and Ctrl-T takes the steering over from another watcher. Every other key
// goes to the door while this watcher steers. A line says which node is
// shown, who steers and these keys: on a terminal with a row below the
// 80 x 25 view, in that row; on one of 24 rows, in the 24th, in place of
// the node's two status lines (the view's rows 1 to 23 above it).
#pragma once

#include <string>

namespace qd {

inline constexpr char kDetachKey = '\x1d';  // Ctrl-]
inline constexpr char kSteerKey = '\x14';   // Ctrl-T

// "WATCH [n]": attaches to node `operand` (a number), or with no operand
// to the one node running here; with several it shows them and the sysop
// picks one by its key (Esc or Ctrl-] leaves). Returns the exit status: 0
// after detaching, leaving the list or when the visit ended, 1 when no
// node could be watched, 2 for a wrong number.
int RunWatch(const std::string& operand);

}  // namespace qd
