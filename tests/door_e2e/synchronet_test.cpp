// The door as Synchronet starts it. From Synchronet's documented settings
// for an external program on Linux: a native program, started in its own
// directory (the game directory), with its standard input/output on a
// pseudo-terminal the BBS leaves in cooked mode; the command-line
// specifiers %f (the drop file's path, /sbbs/node1/door.sys on Unix) and %#
// (the node number); the drop file in the node's directory; and the
// environment variables SBBSNNUM (the node number) and SBBSNODE (the
// node's directory, which may or may not end in "/").
#include <gmock/gmock.h>

#include <memory>
#include <string>
#include <vector>

#include "bbs_launch.h"

namespace qd::test {
namespace {

// One configuration for every node. Line 6 is SBBSNODE's node directory, for
// an entry without %f.
const Config kSynchronetConfig{.port = "STDIO", .multi_node = "Y", .drop_file = "DOOR.SYS", .drop_dir = "%SBBSNODE%"};

// Synchronet's node directories: /sbbs/node<n>.
std::string NodeDir(const GameDir& sbbs, int node) { return MakeNodeDir(sbbs, "node" + std::to_string(node)); }

// Starts the door for `node` as Synchronet runs the command line `words`
// (after its specifiers are replaced). The shell around it notes the
// terminal's settings before and after, and the door's status, in the
// node's directory.
std::unique_ptr<Session> StartNode(const GameDir& game, const GameDir& sbbs, int node, const std::string& words) {
  const std::string dir = NodeDir(sbbs, node);
  auto door = std::make_unique<Session>(Options{
      .dir = game.path(),
      .args = {"-c", "stty -g > " + dir + "/before.stty; '" + GameProgram() + "' " + words + "; echo $? > " + dir +
                         "/status; stty -g > " + dir + "/after.stty"},
      .program = "/bin/sh",
      .term = "ansi",
      .charset = Charset::Cp437,
      .faketime = kFakeTime,
      .env = {{"SBBSNNUM", std::to_string(node)}, {"SBBSNODE", dir}}});
  door->Start();
  return door;
}

// The terminal the BBS left cooked is given back as found, and the door
// ended with status 0.
void ExpectNodeLeftAsFound(const GameDir& sbbs, int node) {
  const std::string dir = "node" + std::to_string(node) + "/";
  EXPECT_EQ(sbbs.ReadFile(dir + "status"), "0\n") << "node " << node;
  EXPECT_EQ(sbbs.ReadFile(dir + "after.stty"), sbbs.ReadFile(dir + "before.stty")) << "node " << node;
}

// "quorrel-draw DROPFILE=%f NODE=%#" on nodes 1, 2 and 7 at once; node 2's
// drop file is door.sys in lower case.
TEST(Synchronet, ThreeNodesPlayOnOneConfigurationWithTheDropFileAndNodeOnTheCommandLine) {
  GameDir game, sbbs;
  PrepareGame(game, kSynchronetConfig);
  std::vector<NodeVisit> visits;
  for (int node : kNodes) {
    const std::string name = "node" + std::to_string(node) + (node == 2 ? "/door.sys" : "/DOOR.SYS");
    NodeDir(sbbs, node);
    sbbs.WriteLines(name, DoorSysOf(node));
    NodeVisit v{node, StartNode(game, sbbs, node, "DROPFILE=" + sbbs.PathOf(name) + " NODE=" + std::to_string(node))};
    v.caller = &v.door->console();
    visits.push_back(std::move(v));
  }
  ASSERT_NO_FATAL_FAILURE(ReachTheStartMenus(visits));
  ASSERT_NO_FATAL_FAILURE(PlayToTheTableAndBack(game, visits));
  for (int node : kNodes) ExpectNodeLeftAsFound(sbbs, node);
  ExpectVisitsRecorded(game, "38400");
}

// The same configuration without the specifiers: line 6 takes the node's
// directory from SBBSNODE, which lacks its "/".
TEST(Synchronet, WithoutTheWordsLineSixFindsTheDropFileThroughSbbsNode) {
  GameDir game, sbbs;
  PrepareGame(game, kSynchronetConfig);
  NodeDir(sbbs, 2);
  sbbs.WriteLines("node2/DOOR.SYS", DoorSysOf(2));
  auto door = StartNode(game, sbbs, 2, "");
  ASSERT_NO_FATAL_FAILURE(PassWelcomeAndTitle(door->console()));
  ASSERT_NO_FATAL_FAILURE(LeaveWithoutPlaying(door->console()));
  ASSERT_TRUE(door->WaitForExit());
  ExpectNodeLeftAsFound(sbbs, 2);
  EXPECT_THAT(game.ReadLines("QUORR-DR.LOG"),
              testing::ElementsAre(std::string(58, '='), testing::MatchesRegex("IN: BOBBY 10:2[0-9] .*"),
                                   testing::MatchesRegex("OUT: 10:2[0-9] Quit Before Playing")));
}

}  // namespace
}  // namespace qd::test
