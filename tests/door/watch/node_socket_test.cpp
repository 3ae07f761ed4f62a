#include "door/watch/node_socket.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "common/file_names.h"
#include "harness/fake_platform.h"
#include "harness/faulty_file_system.h"

namespace qd {
namespace {

bool Exists(const std::string& name) {
  struct stat st;
  return lstat(name.c_str(), &st) == 0;
}

// Waits for a connection on `socket` and takes it at monotonic time `now`.
NodeSocket::Arrival AcceptOne(NodeSocket& socket, int* fd, double now = 1000) {
  pollfd p{socket.fd(), POLLIN, 0};
  if (poll(&p, 1, 5000) != 1) return NodeSocket::Arrival::kNone;
  return socket.Accept(fd, now);
}

std::string ErrorLog() {
  std::ifstream log("QUORR-DR.ERR");
  std::stringstream text;
  text << log.rdbuf();
  return text.str();
}

int Lines(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

// Runs `child` in a process of user and group 65534; returns its exit status.
pid_t AsNobody(const std::function<int()>& child) {
  const pid_t pid = fork();
  if (pid == 0) {
    if (setgid(65534) != 0 || setuid(65534) != 0) _exit(2);
    _exit(child());
  }
  return pid;
}

int ExitStatus(pid_t pid) {
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(NodeSocket, IsOwnerOnlyUnderItsNodesNameAndGoneAtTheEnd) {
  test::ScratchDir dir(false);
  {
    std::string why;
    auto socket = NodeSocket::Open(7, &why);
    ASSERT_NE(socket, nullptr) << why;
    struct stat st;
    ASSERT_EQ(lstat("QUORR-DR.NODE7.SOCK", &st), 0);
    EXPECT_TRUE(S_ISSOCK(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(WatchSocketNode("quorr-dr.node7.sock"), 7);
    EXPECT_TRUE(Exists("QUORR-DR.NODE7.LOCK"));

    const int peer = ConnectToNode(7, &why);
    ASSERT_GE(peer, 0) << why;
    int fd = -1;
    EXPECT_EQ(AcceptOne(*socket, &fd), NodeSocket::Arrival::kAccepted);
    close(fd);
    close(peer);
  }
  EXPECT_FALSE(Exists("QUORR-DR.NODE7.SOCK"));
  EXPECT_FALSE(Exists("QUORR-DR.NODE7.LOCK"));
  std::string why;
  EXPECT_LT(ConnectToNode(7, &why), 0);
  EXPECT_EQ(why, "no door is running on node 7 in this directory");
}

// The socket's name is relative: a game directory deeper than a socket
// address can hold works all the same.
TEST(NodeSocket, ALongGameDirectoryPathWorks) {
  test::ScratchDir dir(false);
  std::filesystem::path deep = dir.path();
  for (int i = 0; i < 6; ++i) deep /= std::string(40, 'd');
  std::filesystem::create_directories(deep);
  std::filesystem::current_path(deep);
  ASSERT_GT(deep.string().size(), 200u);
  std::string why;
  auto socket = NodeSocket::Open(1, &why);
  ASSERT_NE(socket, nullptr) << why;
  const int peer = ConnectToNode(1, &why);
  EXPECT_GE(peer, 0) << why;
  close(peer);
  socket.reset();
  std::filesystem::current_path(dir.path());
}

TEST(NodeSocket, ALiveNodesSocketIsNeverTaken) {
  test::ScratchDir dir(false);
  std::string why;
  auto first = NodeSocket::Open(2, &why);
  ASSERT_NE(first, nullptr) << why;
  EXPECT_EQ(NodeSocket::Open(2, &why), nullptr);
  EXPECT_EQ(why, "node 2 is held by another running door");
  // The first door's socket still answers, and other nodes are free.
  const int peer = ConnectToNode(2, &why);
  ASSERT_GE(peer, 0) << why;
  int fd = -1;
  EXPECT_EQ(AcceptOne(*first, &fd), NodeSocket::Arrival::kAccepted);
  close(fd);
  close(peer);
  EXPECT_NE(NodeSocket::Open(3, &why), nullptr) << why;
  // Even with its lock file removed by hand, a door that answers keeps it.
  ASSERT_EQ(unlink("QUORR-DR.NODE2.LOCK"), 0);
  EXPECT_EQ(NodeSocket::Open(2, &why), nullptr);
  EXPECT_EQ(why, "a running door answers on QUORR-DR.NODE2.SOCK");
}

// A socket left behind that cannot be removed keeps the node unwatched
// with the reason, and holds the node no longer than the attempt.
TEST(NodeSocket, ASocketLeftBehindThatCannotBeRemovedIsReported) {
  test::ScratchDir dir(false);
  std::string why;
  {
    test::FaultyFileSystem disk;
    disk.FailDelete(EACCES);
    EXPECT_EQ(NodeSocket::Open(5, &why), nullptr);
  }
  EXPECT_EQ(why, "cannot replace QUORR-DR.NODE5.SOCK: Permission denied");
  EXPECT_NE(NodeSocket::Open(5, &why), nullptr) << why;
}

TEST(NodeSocket, ASocketLeftByAKilledNodeIsReplaced) {
  test::ScratchDir dir(false);
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t child = fork();
  if (child == 0) {
    std::string why;
    auto socket = NodeSocket::Open(4, &why);
    char c = socket ? 'y' : 'n';
    if (write(ready[1], &c, 1) != 1) _exit(1);
    pause();  // killed here, with its files in place
    _exit(0);
  }
  close(ready[1]);
  char c = 0;
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  close(ready[0]);
  ASSERT_EQ(c, 'y');
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);

  ASSERT_TRUE(Exists("QUORR-DR.NODE4.SOCK"));
  std::string why;
  EXPECT_LT(ConnectToNode(4, &why), 0);
  auto socket = NodeSocket::Open(4, &why);
  ASSERT_NE(socket, nullptr) << why;
  const int peer = ConnectToNode(4, &why);
  ASSERT_GE(peer, 0) << why;
  int fd = -1;
  EXPECT_EQ(AcceptOne(*socket, &fd), NodeSocket::Arrival::kAccepted);
  close(fd);
  close(peer);
}

// The socket's mode keeps other users out; should it ever let one in
// (a mode changed by hand), the door still closes each connection at once.
// It notes the refused user at most once a minute, with a count, so that a
// loop of connections cannot fill the disk, and notes what is left over
// when the socket closes.
TEST(NodeSocket, APeerOfAnotherUserIsClosedAtOnceAndNotedOnceAMinute) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to connect as another user";
  test::FakePlatform platform;  // the error log's date and time
  test::ScratchDir dir(false);
  std::string why;
  auto socket = NodeSocket::Open(5, &why);
  ASSERT_NE(socket, nullptr) << why;
  ASSERT_EQ(chmod(dir.path().c_str(), 0711), 0);
  ASSERT_EQ(chmod("QUORR-DR.NODE5.SOCK", 0666), 0);

  // Each connection waits to be closed without a word before the next.
  const auto connect_times = [](int times) {
    return [times] {
      for (int i = 0; i < times; ++i) {
        std::string no;
        const int fd = ConnectToNode(5, &no);
        if (fd < 0) return 3;
        char byte;
        if (recv(fd, &byte, 1, 0) != 0) return 4;
        close(fd);
      }
      return 0;
    };
  };
  const auto accept_times = [&](int times, double now) {
    for (int i = 0; i < times; ++i) {
      int fd = -1;
      ASSERT_EQ(AcceptOne(*socket, &fd, now), NodeSocket::Arrival::kRefused) << i;
    }
  };
  const pid_t first = AsNobody(connect_times(50));
  accept_times(50, 1000);
  EXPECT_EQ(ExitStatus(first), 0);
  EXPECT_EQ(Lines(ErrorLog()), 1) << ErrorLog();
  EXPECT_NE(ErrorLog().find("Quorrel Draw WARNING on 03-21-2026 at 12:00:00: node 5 refused a watcher of user 65534 "
                            "(process " + std::to_string(first) + "): only the door's own user and root may watch"),
            std::string::npos)
      << ErrorLog();

  // A minute after the note, the next refusal is noted with the count.
  const pid_t second = AsNobody(connect_times(3));
  accept_times(1, 1060);
  accept_times(2, 1061);
  EXPECT_EQ(ExitStatus(second), 0);
  EXPECT_EQ(Lines(ErrorLog()), 2) << ErrorLog();
  EXPECT_NE(ErrorLog().find("node 5 refused a watcher of user 65534 (process " + std::to_string(second) +
                            ") and 49 connections of that user since its last note"),
            std::string::npos)
      << ErrorLog();
  socket.reset();
  EXPECT_EQ(Lines(ErrorLog()), 3) << ErrorLog();
  EXPECT_NE(ErrorLog().find("node 5 refused 2 more connections of user 65534 after its last note"), std::string::npos)
      << ErrorLog();
}

// WATCH and NODES trust what a socket says only when the process answering
// is the socket file's owner or root: a door of another user answering on a
// socket owned by this one is not believed.
TEST(NodeSocket, ADoorIsTrustedOnlyWhenItIsTheSocketsOwnerOrRoot) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to serve a socket as another user";
  test::ScratchDir dir(false);
  ASSERT_EQ(chmod(dir.path().c_str(), 0777), 0);
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t server = AsNobody([&] {
    std::string why;
    auto socket = NodeSocket::Open(6, &why);
    const char c = socket ? 'y' : 'n';
    if (write(ready[1], &c, 1) != 1) return 1;
    pause();  // killed here
    return 0;
  });
  close(ready[1]);
  char c = 0;
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  close(ready[0]);
  ASSERT_EQ(c, 'y');
  ASSERT_EQ(chmod("QUORR-DR.NODE6.SOCK", 0666), 0);

  NodeReach reach = ReachNode(6);  // nobody's socket, nobody answering: the door's own user
  EXPECT_EQ(reach.outcome, NodeReach::kConnected) << reach.why;
  if (reach.fd >= 0) close(reach.fd);
  ASSERT_EQ(chown("QUORR-DR.NODE6.SOCK", 0, 0), 0);
  reach = ReachNode(6);
  EXPECT_EQ(reach.outcome, NodeReach::kUntrusted);
  EXPECT_EQ(reach.fd, -1);
  EXPECT_EQ(reach.why, "node 6's socket is user root's, but a process of user nobody answers on it: not trusted");
  kill(server, SIGKILL);
  waitpid(server, nullptr, 0);
}

TEST(NodeSocket, SocketNamesAreKnownByTheirNode) {
  const std::pair<const char*, int> cases[] = {
      {"QUORR-DR.NODE1.SOCK", 1},  {"QUORR-DR.NODE65535.SOCK", 65535}, {"Quorr-Dr.Node12.Sock", 12},
      {"QUORR-DR.NODE.SOCK", 0},   {"QUORR-DR.NODE01.SOCK", 0},        {"QUORR-DR.NODE65536.SOCK", 0},
      {"QUORR-DR.NODE1.LOCK", 0},  {"QUORR-DR.NODE1x.SOCK", 0},        {"QUORR-DR.NODE-1.SOCK", 0},
  };
  for (const auto& [name, node] : cases) EXPECT_EQ(WatchSocketNode(name), node) << name;
  EXPECT_EQ(WatchSocketName(12), "QUORR-DR.NODE12.SOCK");
}

}  // namespace
}  // namespace qd
