// A door entry whose words cannot serve a caller: the start-up ends with the
// status of what failed and says in QUORR-DR.ERR what it tried.
#include <arpa/inet.h>
#include <gmock/gmock.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "bbs_launch.h"

namespace qd::test {
namespace {

using testing::HasSubstr;

// A port of 127.0.0.1 nobody listens on (it was free a moment ago).
int FreePort() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  close(fd);
  return ntohs(address.sin_port);
}

struct EntryFailure {
  const char* what;
  // The words, given the directory the BBS writes its drop files to.
  std::function<std::vector<std::string>(const std::string& drop_dir)> words;
  int status;
  std::string said;  // in QUORR-DR.ERR (and on standard error)
};

class EntryFailures : public testing::TestWithParam<EntryFailure> {};

TEST_P(EntryFailures, EndTheStartUpWithTheirStatus) {
  const EntryFailure& c = GetParam();
  GameDir game, bbs;
  PrepareGame(game, {.port = "STDIO", .multi_node = "Y"});
  MakeNodeDir(bbs, "node1");
  bbs.WriteLines("node1/DOOR.SYS", DoorSysOf(1));
  bbs.WriteLines("node1/USERINFO.DAT", DoorSysOf(1));
  Session door({.dir = game.path(), .args = c.words(bbs.PathOf("node1")), .term = "ansi", .charset = Charset::Cp437});
  door.Start();
  ASSERT_TRUE(door.WaitForExit());
  EXPECT_EQ(door.exit_code(), c.status);
  std::string said = c.said;
  if (const std::size_t at = said.find("{dir}"); at != std::string::npos) said.replace(at, 5, bbs.PathOf("node1"));
  EXPECT_THAT(game.ReadFile("QUORR-DR.ERR"), HasSubstr(said));
  EXPECT_FALSE(game.Exists("QUORR-DR.LOG"));
}

const int kClosedPort = FreePort();
const std::string kClosedAddress = "127.0.0.1:" + std::to_string(kClosedPort);

INSTANTIATE_TEST_SUITE_P(
    Cases, EntryFailures,
    testing::Values(
        EntryFailure{"NobodyListensWhereConnectPoints",
                     [](const std::string& dir) {
                       return std::vector<std::string>{"DROPFILE=" + dir, "CONNECT=" + kClosedAddress};
                     },
                     5,
                     "caller's line, connection to " + kClosedAddress + ": cannot connect to " + kClosedAddress +
                         ": Connection refused"},
        EntryFailure{"DropFileOfNoKnownKind",
                     [](const std::string& dir) { return std::vector<std::string>{"DROPFILE=" + dir + "/USERINFO.DAT"}; },
                     4, "drop file {dir}/USERINFO.DAT: \"USERINFO.DAT\" is no kind the door reads"},
        EntryFailure{"DropFileNowhere", [](const std::string&) { return std::vector<std::string>{"DROPFILE=temp9"}; },
                     4, "drop file temp9: not found"}),
    [](const testing::TestParamInfo<EntryFailure>& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace qd::test
