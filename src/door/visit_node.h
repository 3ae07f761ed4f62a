// The node a visit runs on: it names the node's watch socket and lock
// (WATCH and NODES find the visit by it).
#pragma once

#include <string>

#include "door/config.h"
#include "door/drop_file.h"

namespace qd {

struct VisitNodeChoice {
  int node = 1;
  std::string source;  // where the number came from, for CHECK: "NODE= on the command line"
};

// NODE= on the command line; else the drop file's node number (DOOR.SYS
// line 4, DOOR32.SYS line 11); else the n of a DORINFOn.DEF; else the
// number in the node text of line 6's environment reference; else 1.
VisitNodeChoice ChooseVisitNode(const DoorConfig& config, const CallerInfo& caller);

}  // namespace qd
