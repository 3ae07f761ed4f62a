// The door as ENiGMA½ starts it. From the documented settings of its
// abracadabra door module: the door is started directly (cmd, with args, in
// cwd: the game directory) after the drop file of the entry's dropFileType
// has been written to the node's drop file directory; args may hold
// {dropFilePath} and {node}. With io: stdio (the default) the door's
// standard input/output is a pseudo-terminal the BBS makes; with io: socket
// the BBS listens on a port of its own, {srvPort}, for the door to connect
// to, and the caller's bytes pass on that connection. Its DOOR32.SYS names
// no handle (-1): the caller is on standard input/output. Its DORINFOn.DEF
// gives the rate alone ("57600") and the user's name on both name lines.
#include <gmock/gmock.h>

#include <memory>
#include <string>
#include <vector>

#include "bbs_launch.h"

namespace qd::test {
namespace {

using namespace std::string_literals;

// One configuration for every node and every route: the drop file always
// comes from {dropFilePath}.
const Config kEnigmaConfig{.port = "STDIO", .multi_node = "Y", .drop_file = "DOOR.SYS"};

struct Route {
  const char* name;
  const char* drop_file;  // the name ENiGMA½ writes, {n} standing for the node
  const char* baud;       // what the log's IN line shows
  bool socket;            // io: socket
};

std::vector<std::string> DropFileLines(const Route& route, int node) {
  const std::string name = route.drop_file;
  if (name.starts_with("DOOR32")) return Door32SysOf(node, -1, route.baud);
  if (name.starts_with("DORINFO"))
    return {"Harness BBS", "Sam", "Sam",          "COM1", route.baud, "0", CallerOn(node),
            CallerOn(node), "Somewhere", "1", "100",  "546",      "-1"};
  return DoorSysOf(node);
}

// Starts the door for `node` as the module does: the drop file in the
// node's drop file directory, then cmd with its args.
NodeVisit StartNode(const GameDir& game, const GameDir& enigma, const Route& route, int node) {
  const std::string dir = "drop/node" + std::to_string(node);
  MakeNodeDir(enigma, dir);
  std::string drop_file = route.drop_file;
  if (const std::size_t n = drop_file.find("{n}"); n != std::string::npos) drop_file.replace(n, 3, std::to_string(node));
  enigma.WriteLines(dir + "/" + drop_file, DropFileLines(route, node));
  NodeVisit v{node, std::make_unique<Session>(Options{
                        .dir = game.path(),
                        .args = {"DROPFILE=" + enigma.PathOf(dir + "/" + drop_file), "NODE=" + std::to_string(node)},
                        .term = "ansi",
                        .charset = Charset::Cp437,
                        .faketime = kFakeTime})};
  v.caller = &v.door->console();
  if (route.socket) {
    int port = 0;
    v.caller = &v.door->AddListener(&port);
    v.door->options().args.push_back("CONNECT=127.0.0.1:" + std::to_string(port));
  }
  v.door->Start();
  return v;
}

class Enigma : public testing::TestWithParam<Route> {};

TEST_P(Enigma, ThreeNodesPlayOnOneConfigurationWithTheDropFilePathAndNode) {
  const Route& route = GetParam();
  GameDir game, enigma;
  PrepareGame(game, kEnigmaConfig);
  std::vector<NodeVisit> visits;
  for (int node : kNodes) visits.push_back(StartNode(game, enigma, route, node));
  ASSERT_NO_FATAL_FAILURE(ReachTheStartMenus(visits));
  if (route.socket) {
    // The connection speaks telnet: a client's negotiation is no key (IAC
    // WILL with option "4" would otherwise pick the start menu's fourth
    // choice).
    for (NodeVisit& v : visits) v.caller->Send("\xff\xfb" "4"s);
    for (NodeVisit& v : visits) {
      ASSERT_TRUE(v.caller->WaitForQuiet());
      EXPECT_FALSE(v.caller->screen().Contains("Leave the game")) << v.caller->screen().Dump();
    }
  }
  ASSERT_NO_FATAL_FAILURE(PlayToTheTableAndBack(game, visits));
  for (const NodeVisit& v : visits) EXPECT_EQ(v.door->exit_code(), 0) << "node " << v.node;
  ExpectVisitsRecorded(game, route.baud);
}

INSTANTIATE_TEST_SUITE_P(Routes, Enigma,
                         testing::Values(Route{"StdioDoorSys", "DOOR.SYS", "38400", false},
                                         Route{"StdioDoor32SysWithoutAHandle", "DOOR32.SYS", "115200", false},
                                         Route{"StdioDorInfo", "DORINFO{n}.DEF", "57600", false},
                                         Route{"SocketDoorSys", "DOOR.SYS", "38400", true}),
                         [](const testing::TestParamInfo<Route>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qd::test
