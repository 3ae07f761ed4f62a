// The nodes running in the game directory, found by their watch sockets,
// and the NODES command that lists them.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

#include "door/watch/watch_protocol.h"

namespace qd {

// A door answers a connection at its next wait, within moments; a node
// that has not answered in this many seconds, all nodes asked at once, is
// listed as not answering. The time is for the whole answer, however the
// bytes trickle in.
inline constexpr int kAnswerSeconds = 3;

struct RunningNode {
  int node = 0;
  // What the door said of its visit; none when it did not answer in time
  // (a door busy with a long task takes its connections at its next wait)
  // or was not to be trusted.
  std::optional<WatchStatus> status;
  // Why there is no status, for the sysop: "did not answer within 3
  // seconds", or who answers on another user's socket.
  std::string trouble;
};

// What the sockets of the game directory show.
struct NodeSurvey {
  // Every node whose socket a door of a user it may trust answers on or
  // should answer on, in node order. A socket left by a killed node
  // (nobody listens) is not listed; the next door on its node replaces it.
  std::vector<RunningNode> nodes;
  // Nodes run by a user whose socket keeps this one out, by that user.
  std::vector<std::pair<uid_t, int>> other_users;
};

// Asks every node at once, within kAnswerSeconds in all.
NodeSurvey FindRunningNodes();

// One node's line of the table (code page 437): the node, its player,
// where the visit is, the minutes left and since when; or its trouble.
std::string NodeLine(const RunningNode& node);
// The table NODES prints: a heading, then each node's line (UTF-8).
std::string NodesTable(const std::vector<RunningNode>& nodes);
// A line for each user that runs nodes here out of this one's reach: "2
// nodes run here as user bbs; run NODES as bbs or root" (`command`: the
// command to run again).
std::vector<std::string> OtherUsersLines(const NodeSurvey& survey, const std::string& command);

// "NODES": prints the table, or says that no node is running; returns the
// exit status.
int RunNodes();

}  // namespace qd
