// The door as Mystic starts it. From Mystic's documented door menu
// commands and door codes: Mystic runs in its own directory and writes the
// drop file into the node's temp directory, temp<node> below its own, and
// the door code %3 is the node number; the DOOR32.SYS it writes names the
// caller's telnet socket (comm type 2), which the door inherits. So the
// entry's command line holds DROPFILE=temp%3, a path relative to Mystic's
// directory, while the door itself runs in the game directory.
#include <gmock/gmock.h>

#include <memory>
#include <string>
#include <vector>

#include "bbs_launch.h"

namespace qd::test {
namespace {

// The descriptor the caller's socket is inherited as, named on DOOR32.SYS line 2.
constexpr int kSocketHandle = 3;

// One configuration for every node: DOOR32.SYS, found in the directory the
// command line gives.
const Config kMysticConfig{.port = "0", .multi_node = "Y", .drop_file = "DOOR32.SYS"};

// Starts the door for `node` as Mystic does: a child of the BBS, whose
// working directory stays Mystic's own, run in the game directory with the
// caller's socket.
NodeVisit StartNode(const GameDir& game, const GameDir& mystic, int node) {
  const std::string temp = "temp" + std::to_string(node);
  MakeNodeDir(mystic, temp);
  mystic.WriteLines(temp + "/DOOR32.SYS", Door32SysOf(node, kSocketHandle, "38400"));
  NodeVisit v{node, std::make_unique<Session>(Options{
                        .dir = mystic.path(),
                        .args = {"-c", "env -C '" + game.path() + "' '" + GameProgram() + "' DROPFILE=" + temp},
                        .program = "/bin/sh",
                        .faketime = kFakeTime})};
  v.caller = &v.door->AddSocket(kSocketHandle);
  v.door->Start();
  return v;
}

TEST(Mystic, ThreeNodesPlayOnOneConfigurationWithTheirTempDirectories) {
  GameDir game, mystic;
  PrepareGame(game, kMysticConfig);
  std::vector<NodeVisit> visits;
  for (int node : kNodes) visits.push_back(StartNode(game, mystic, node));
  ASSERT_NO_FATAL_FAILURE(ReachTheStartMenus(visits));
  ASSERT_NO_FATAL_FAILURE(PlayToTheTableAndBack(game, visits));
  for (const NodeVisit& v : visits) EXPECT_EQ(v.door->exit_code(), 0) << "node " << v.node;
  ExpectVisitsRecorded(game, "38400");
}

}  // namespace
}  // namespace qd::test
