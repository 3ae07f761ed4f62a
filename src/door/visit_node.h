// Which node a visit runs on, and what said so: the watch names its socket
// and lock after the node (WATCH and NODES find the visit by it), and CHECK
// tells the sysop where the number came from.
#pragma once

#include <string>

#include "door/config.h"
#include "door/drop_file.h"

namespace qd {

struct VisitNodeFound {
  int number = 1;
  // Where the number came from, in the sysop's words: "NODE= on the
  // command line", "DOOR.SYS line 4", "the name DORINFO3.DEF", "the
  // environment variable SBBSNNUM", "no source names one: node 1".
  std::string source;
};

// The node of a visit with `config` and the caller of the drop file: the
// first of its sources that names one (see the table in visit_node.cpp),
// else node 1.
VisitNodeFound FindVisitNode(const DoorConfig& config, const CallerInfo& caller);

}  // namespace qd
