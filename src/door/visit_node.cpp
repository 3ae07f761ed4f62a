#include "door/visit_node.h"

#include "common/file_names.h"
#include "common/text.h"

namespace qd {

VisitNodeChoice ChooseVisitNode(const DoorConfig& config, const CallerInfo& caller) {
  if (config.node > 0) return {config.node, "NODE= on the command line"};
  const DropKind kind = DropKindOf(config.drop_file_name);
  if (caller.node > 0) return {caller.node, "the drop file (" + DropKindName(kind) + ")"};
  if (kind == DropKind::kDorInfo) {
    const std::string name = Upper(config.drop_file_name);
    const std::size_t dot = name.find('.');
    const std::string_view digits = std::string_view(name).substr(7, dot == std::string::npos ? dot : dot - 7);
    if (const int n = NodeNumberIn(digits); n > 0) return {n, "the drop file's name " + config.drop_file_name};
  }
  if (const int n = NodeNumberIn(Trim(config.node_text)); n > 0)
    return {n, "the environment variable of configuration line 6"};
  return {1, "none is given: node 1"};
}

}  // namespace qd
