// The nodes running in the game directory, found by their watch sockets,
// and the NODES command that lists them.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "door/watch/watch_protocol.h"

namespace qd {

struct RunningNode {
  int node = 0;
  // What the door said of its visit; none when it did not answer in time
  // (a door busy with a long task takes its connections at its next wait).
  std::optional<WatchStatus> status;
};

// Every node whose socket a door answers on, in node order. A socket left
// by a killed node (nobody listens) is not listed; the next door on its
// node replaces it.
std::vector<RunningNode> FindRunningNodes();

// The table NODES prints: a heading, then one line per node with its
// player, where the visit is, the minutes left and since when (UTF-8).
std::string NodesTable(const std::vector<RunningNode>& nodes);

// "NODES": prints the table, or says that no node is running; returns the
// exit status.
int RunNodes();

}  // namespace qd
