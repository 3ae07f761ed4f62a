#include "door/visit_node.h"

#include <string_view>

#include "common/file_names.h"
#include "common/text.h"

namespace qd {
namespace {

// NODE= on the door's command line: the BBS's own number for this entry.
VisitNodeFound FromCommandLine(const DoorConfig& config, const CallerInfo&) {
  return {config.node, "NODE= on the command line"};
}

// The drop file's own node line (DOOR.SYS, DOOR32.SYS).
VisitNodeFound FromDropFileLine(const DoorConfig& config, const CallerInfo& caller) {
  if (caller.node <= 0) return {0, ""};
  return {caller.node, DropKindName(DropKindOf(config.drop_file_name)) + " line " + std::to_string(caller.node_line)};
}

// The n of a DORINFOn.DEF.
VisitNodeFound FromDorInfoName(const DoorConfig& config, const CallerInfo&) {
  const std::string drop = Upper(config.drop_file_name);
  if (DropKindOf(drop) != DropKind::kDorInfo) return {0, ""};
  const std::size_t dot = drop.find('.');
  const int n = NodeNumberIn(std::string_view(drop).substr(7, dot == std::string::npos ? dot : dot - 7));
  return {n, "the name " + config.drop_file_name};
}

// The value of the environment reference of configuration line 6.
VisitNodeFound FromEnvironment(const DoorConfig& config, const CallerInfo&) {
  const int n = NodeNumberIn(Trim(config.node_text));
  return {n, "the environment variable " + config.node_variable + " (line 6 of " + config.config_file + ")"};
}

using NodeSource = VisitNodeFound (*)(const DoorConfig&, const CallerInfo&);

// The sources of the node number, the first that names a node winning. A
// source the BBS gives per door entry comes before the drop file.
constexpr NodeSource kNodeSources[] = {FromCommandLine, FromDropFileLine, FromDorInfoName, FromEnvironment};

}  // namespace

VisitNodeFound FindVisitNode(const DoorConfig& config, const CallerInfo& caller) {
  for (NodeSource source : kNodeSources)
    if (VisitNodeFound found = source(config, caller); found.number > 0) return found;
  return {1, "no source names one: node 1"};
}

}  // namespace qd
