// The node a visit is watched under, from the drop file and the
// configuration.
#include "door/watch/door_watch.h"

#include <gtest/gtest.h>

#include <map>

#include "door/config.h"
#include "door/drop_file.h"

namespace qd {
namespace {

// Gives `count` empty lines with those named in `set` filled in; the keys count from 1, as a drop
// file's lines do, so each must lie from 1 to `count`.
std::vector<std::string> Lines(std::size_t count, const std::map<std::size_t, std::string>& set) {
  std::vector<std::string> lines(count);
  for (const auto& [n, text] : set) lines[n - 1] = text;
  return lines;
}

TEST(VisitNode, TheDropFilesNumberThenTheNodeTextThenOne) {
  struct Case {
    const char* what;
    const char* drop_file;
    std::vector<std::string> lines;
    const char* node_text;
    int node;
  };
  const Case cases[] = {
      {"DOOR.SYS line 4", "DOOR.SYS", Lines(52, {{4, " 3 "}}), "7", 3},
      {"DOOR.SYS without a node: the node text", "DOOR.SYS", Lines(52, {}), "7", 7},
      {"DOOR.SYS node 0: the node text", "DOOR.SYS", Lines(52, {{4, "0"}}), "7", 7},
      {"DOOR.SYS node past the highest", "DOOR.SYS", Lines(52, {{4, "65536"}}), "", 1},
      {"DOOR.SYS the highest node", "DOOR.SYS", Lines(52, {{4, "65535"}}), "", 65535},
      {"DOOR32.SYS line 11", "DOOR32.SYS", Lines(11, {{1, "2"}, {2, "5"}, {11, "12"}}), "", 12},
      {"DORINFOn.DEF", "dorinfo5.def", Lines(13, {}), "9", 5},
      {"DORINFO.DEF names no node", "DORINFO.DEF", Lines(13, {}), "", 1},
      {"CHAIN.TXT: the node text", "CHAIN.TXT", Lines(20, {}), " 4 ", 4},
      {"a node text that is no number", "CHAIN.TXT", Lines(20, {}), "node2", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Config().drop_file_name = c.drop_file;
    Config().node_text = c.node_text;
    Caller() = ParseDropFile(DropKindOf(c.drop_file), c.lines, {}).caller;
    EXPECT_EQ(VisitNode(), c.node);
  }
  // Config and Caller are shared by the whole test program, so they go back to their defaults
  // here.
  Config() = DoorConfig{};
  ResetCaller();
}

}  // namespace
}  // namespace qd
