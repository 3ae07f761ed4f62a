// The sysop's WATCH and NODES, run as the real program on a pseudo-terminal
// against doors served in the test (see fake_door.h).
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <thread>
#include <vector>

#include "fake_door.h"
#include "harness/fake_platform.h"
#include "harness/harness.h"

namespace qd::test {
namespace {

const std::string kF1 = std::string("\0;", 2), kF10 = std::string("\0D", 2), kAltK = std::string("\0%", 2);

Options WatchOptions(const ScratchDir& dir, std::vector<std::string> args, int rows = 26) {
  Options o;
  o.dir = dir.path().string();
  o.args = std::move(args);
  o.rows = rows;
  return o;
}

// A socket planted at node `node`'s name by something that is no door: it
// takes every connection and trickles a byte a second down each, for ever.
class TricklingSocket {
 public:
  explicit TricklingSocket(int node) {
    listen_fd_ = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string name = "QUORR-DR.NODE" + std::to_string(node) + ".SOCK";
    std::strncpy(address.sun_path, name.c_str(), sizeof address.sun_path - 1);
    EXPECT_EQ(bind(listen_fd_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    EXPECT_EQ(listen(listen_fd_, 8), 0);
    EXPECT_EQ(pipe(stop_), 0);
    thread_ = std::thread([this] { Serve(); });
  }
  ~TricklingSocket() {
    char c = 0;
    EXPECT_EQ(write(stop_[1], &c, 1), 1);
    thread_.join();
    for (int fd : {listen_fd_, stop_[0], stop_[1]}) close(fd);
  }

 private:
  void Serve() {
    // Each connection and the bytes of a door's hello it has had; the
    // hello's body is said to be longer than what follows, so it never ends.
    std::vector<std::pair<int, std::size_t>> peers;
    const std::string hello = "H\x40\x00" + std::string(64, '\x01');
    for (;;) {
      pollfd fds[2] = {{listen_fd_, POLLIN, 0}, {stop_[0], POLLIN, 0}};
      if (poll(fds, 2, 1000) == 0) {
        for (auto& [fd, sent] : peers)
          if (sent < hello.size()) send(fd, &hello[sent++], 1, MSG_NOSIGNAL | MSG_DONTWAIT);
      }
      if (fds[1].revents != 0) break;
      if (fds[0].revents != 0) peers.emplace_back(accept(listen_fd_, nullptr, nullptr), 0);
    }
    for (const auto& [fd, sent] : peers) close(fd);
  }

  int listen_fd_ = -1;
  int stop_[2] = {-1, -1};
  std::thread thread_;
};

// A socket file whose door was killed: nobody listens on it.
void LeaveStaleSocket(int node) {
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string name = "QUORR-DR.NODE" + std::to_string(node) + ".SOCK";
  std::strncpy(address.sun_path, name.c_str(), sizeof address.sun_path - 1);
  ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  close(fd);
}

TEST(Watch, ShowsTheNodesViewAndActsOnTheSysopsKeys) {
  ScratchDir dir(false);
  FakeDoor door(1, "SAM SYSOP");
  Session watch(WatchOptions(dir, {"WATCH", "1"}));
  watch.Start();
  ASSERT_TRUE(watch.WaitForText("Quorrel Draw"));
  ASSERT_TRUE(watch.WaitForText("You steer"));
  // The view may arrive in more than one read: keep reading until its last
  // rows and the cursor are there.
  ASSERT_TRUE(watch.WaitForScreen(
      [](const Screen& s) {
        return s.Text(24, 2, 11) == "Baud: 38400" && s.Text(25, 2, 17) == "User: [SAM SYSOP]" &&
               s.Cursor() == Position{12, 30};
      },
      "the view's status lines and cursor"));
  // The view as the node's console has it: colours, status lines, cursor.
  EXPECT_EQ(watch.screen().At(1, 1).fg, 14);
  EXPECT_EQ(watch.screen().Text(24, 2, 11), "Baud: 38400");
  EXPECT_EQ(watch.screen().At(24, 2).bg, 7);
  EXPECT_EQ(watch.screen().At(24, 2).fg, 0);
  EXPECT_EQ(watch.screen().Text(25, 2, 17), "User: [SAM SYSOP]");
  EXPECT_EQ(watch.screen().Cursor(), (Position{12, 30}));
  EXPECT_EQ(watch.screen().Row(26), " Node 1: SAM SYSOP, 42 min left.  You steer; Esc ends chat, Ctrl-] detaches.")
      << watch.screen().Dump();

  watch.SendKey(Key::F1);
  watch.SendKey(Key::F10);
  watch.Send(Alt('k'));
  watch.Send("y");
  EXPECT_TRUE(Eventually([&] { return door.Keys().size() == 4; }));
  EXPECT_EQ(door.Keys(), (std::vector<std::string>{kF1, kF10, kAltK, "y"}));

  door.Show(ViewSaying("The table"));
  ASSERT_TRUE(watch.WaitForText("The table"));

  watch.Send("\x1d");  // Ctrl-]
  ASSERT_TRUE(watch.WaitForExit());
  EXPECT_EQ(watch.exit_code(), 0);
  EXPECT_TRUE(watch.screen().Contains("Detached from node 1; the visit goes on.")) << watch.screen().Dump();
  EXPECT_TRUE(Eventually([&] { return door.Watching() == 0; }));
}

TEST(Watch, ASecondWatcherWatchesUntilItTakesTheKeys) {
  ScratchDir dir(false);
  FakeDoor door(1, "SAM SYSOP");
  Session first(WatchOptions(dir, {"WATCH", "1"}));
  first.Start();
  ASSERT_TRUE(first.WaitForText("You steer"));
  Session second(WatchOptions(dir, {"WATCH"}));
  second.Start();
  ASSERT_TRUE(second.WaitForText("Watching; Ctrl-T steers"));
  second.Send("n");  // not steering: not sent
  second.Send("\x14");  // Ctrl-T
  ASSERT_TRUE(second.WaitForText("You steer"));
  ASSERT_TRUE(first.WaitForText("Watching; Ctrl-T steers"));
  second.Send("y");
  first.Send("x");
  EXPECT_TRUE(Eventually([&] { return !door.Keys().empty(); }));
  EXPECT_EQ(door.Keys(), (std::vector<std::string>{"y"}));
}

TEST(Watch, EndsWithTheVisit) {
  ScratchDir dir(false);
  auto door = std::make_unique<FakeDoor>(2, "JO CALLER");
  Session watch(WatchOptions(dir, {"WATCH", "2"}));
  watch.Start();
  ASSERT_TRUE(watch.WaitForText("Quorrel Draw"));
  door.reset();
  ASSERT_TRUE(watch.WaitForExit());
  EXPECT_EQ(watch.exit_code(), 0);
  EXPECT_TRUE(watch.screen().Contains("The visit on node 2 has ended.")) << watch.screen().Dump();
}

// On 80 x 24, the common default, the view's game rows show and the 24th
// row folds the status lines into the watch's own line; 80 x 25 shows the
// node's console whole, as before. Smaller says so in one line, and a
// resize redraws at once, with no key pressed.
TEST(Watch, FoldsTheStatusLinesOn24RowsAndSaysWhenTheTerminalIsTooSmall) {
  ScratchDir dir(false);
  FakeDoor door(1, "SAM SYSOP");
  Session watch(WatchOptions(dir, {"WATCH", "1"}, 24));
  watch.Start();
  ASSERT_TRUE(watch.WaitForText("Quorrel Draw"));
  ASSERT_TRUE(watch.WaitForScreen(
      [](const Screen& s) {
        return s.Row(24) == " Node 1: SAM SYSOP, 42 min left.  You steer; Esc ends chat, Ctrl-] detaches.";
      },
      "the folded line"));
  EXPECT_FALSE(watch.screen().Contains("Baud: 38400")) << watch.screen().Dump();
  EXPECT_EQ(watch.screen().Cursor(), (Position{12, 30}));
  watch.Resize(23, 80);
  ASSERT_TRUE(watch.WaitForText("This screen needs 80 x 24 and the terminal is 80 x 23: make it larger."));
  ASSERT_TRUE(watch.WaitForQuiet());
  EXPECT_FALSE(watch.screen().Contains("Quorrel Draw"));
  watch.Resize(25, 80);
  ASSERT_TRUE(watch.WaitForText("User: [SAM SYSOP]"));
  EXPECT_EQ(watch.screen().Text(24, 2, 11), "Baud: 38400");
  EXPECT_FALSE(watch.screen().Contains("You steer")) << watch.screen().Dump();
  watch.Resize(25, 60);
  ASSERT_TRUE(watch.WaitForText("the terminal is 60 x 25"));
}

// What the sysop's terminal showed before WATCH goes when the view comes,
// on 80 x 24 as on a taller terminal.
TEST(Watch, ClearsTheTerminalOnAttach) {
  ScratchDir dir(false);
  FakeDoor door(1, "SAM SYSOP");
  for (const int rows : {24, 30}) {
    Options o = WatchOptions(dir, {"-c", "for i in $(seq 1 40); do echo LEFT BY THE SHELL $i; done; exec \"$0\" WATCH 1",
                                   GameProgram()},
                             rows);
    o.program = "/bin/sh";
    Session watch(o);
    watch.Start();
    ASSERT_TRUE(watch.WaitForText("You steer")) << rows;
    ASSERT_TRUE(watch.WaitForQuiet());
    EXPECT_TRUE(watch.screen().Contains("Quorrel Draw")) << watch.screen().Dump();
    EXPECT_FALSE(watch.screen().Contains("LEFT BY THE SHELL")) << watch.screen().Dump();
  }
}

TEST(Watch, SaysWhyThereIsNoNodeToWatch) {
  ScratchDir dir(false);
  struct Case {
    const char* what;
    std::vector<int> running;
    std::vector<std::string> args;
    int status;
    std::string said;  // on standard error
  };
  const Case cases[] = {
      {"nothing running", {}, {"WATCH"}, 1, "no node is running in this directory"},
      {"a node not running", {3}, {"WATCH", "4"}, 1, "no door is running on node 4 in this directory"},
      {"no number", {3}, {"watch", "x"}, 2, "WATCH takes a node number, not \"x\""},
  };
  for (const Case& c : cases) {
    std::vector<std::unique_ptr<FakeDoor>> doors;
    for (int node : c.running) doors.push_back(std::make_unique<FakeDoor>(node, "P" + std::to_string(node)));
    Session watch(WatchOptions(dir, c.args));
    watch.Start();
    ASSERT_TRUE(watch.WaitForExit()) << c.what;
    EXPECT_EQ(watch.exit_code(), c.status) << c.what;
    EXPECT_NE(watch.errors().find(c.said), std::string::npos) << c.what << ": " << watch.errors();
  }
}

// With several nodes running, WATCH shows them and the sysop picks one by
// its key; Esc (or Ctrl-]) leaves without watching.
TEST(Watch, WithSeveralNodesTheSysopPicksOneFromTheList) {
  ScratchDir dir(false);
  FakeDoor three(3, "P3", "Start menu", 12), five(5, "P5");
  {
    Session watch(WatchOptions(dir, {"WATCH"}, 24));
    watch.Start();
    ASSERT_TRUE(watch.WaitForText("Press the key of the node to watch; Esc or Ctrl-] leaves."));
    EXPECT_TRUE(watch.screen().Contains("[1]     3  P3                   Start menu                12  14:03"))
        << watch.screen().Dump();
    EXPECT_TRUE(watch.screen().Contains("[2]     5  P5")) << watch.screen().Dump();
    watch.Send("7");  // no node's key
    watch.Send("2");
    ASSERT_TRUE(watch.WaitForText("Node 5: P5"));
    EXPECT_TRUE(Eventually([&] { return five.Watching() == 1; }));
    EXPECT_EQ(three.Watching(), 0);
    watch.Send("\x1d");
    ASSERT_TRUE(watch.WaitForExit());
    EXPECT_EQ(watch.exit_code(), 0);
  }
  Session leaving(WatchOptions(dir, {"WATCH"}));
  leaving.Start();
  ASSERT_TRUE(leaving.WaitForText("Press the key of the node to watch"));
  leaving.SendKey(Key::Escape);
  ASSERT_TRUE(leaving.WaitForExit());
  EXPECT_EQ(leaving.exit_code(), 0);
  EXPECT_TRUE(leaving.screen().Contains("No node chosen.")) << leaving.screen().Dump();
  EXPECT_EQ(three.Watching() + five.Watching(), 0);
}

// Something planted at a node's socket name that trickles a byte a second
// holds neither NODES nor WATCH: each gives up on it within its time and
// says which node did not answer.
TEST(Watch, ASocketThatTricklesIsGivenUpOnWithinItsTime) {
  ScratchDir dir(false);
  TricklingSocket planted(5);
  {
    Session watch(WatchOptions(dir, {"WATCH"}));
    watch.Start();
    ASSERT_TRUE(watch.WaitForExit());
    EXPECT_EQ(watch.exit_code(), 1);
    EXPECT_NE(watch.errors().find("quorrel-draw: node 5 did not answer within 3 seconds"), std::string::npos)
        << watch.errors();
  }
  {
    Session watch(WatchOptions(dir, {"WATCH", "5"}));
    watch.Start();
    ASSERT_TRUE(watch.WaitForExit());
    EXPECT_EQ(watch.exit_code(), 1);
    EXPECT_NE(watch.errors().find("Node 5 did not answer within 3 seconds."), std::string::npos) << watch.errors();
  }
  FakeDoor one(1, "SAM SYSOP");
  Session nodes(WatchOptions(dir, {"NODES"}));
  nodes.Start();
  ASSERT_TRUE(nodes.WaitForExit());
  EXPECT_EQ(nodes.exit_code(), 0);
  EXPECT_EQ(nodes.screen().Row(2), "   1  SAM SYSOP            At the table              42  14:03") << nodes.screen().Dump();
  EXPECT_EQ(nodes.screen().Row(3), "   5  (did not answer within 3 seconds)") << nodes.screen().Dump();
}

TEST(Watch, TheOneNodeRunningNeedsNoNumber) {
  ScratchDir dir(false);
  LeaveStaleSocket(2);
  FakeDoor door(7, "P7");
  Session watch(WatchOptions(dir, {"WATCH"}));
  watch.Start();
  ASSERT_TRUE(watch.WaitForText("Node 7: P7"));
  watch.Send("\x1d");
  ASSERT_TRUE(watch.WaitForExit());
  EXPECT_EQ(watch.exit_code(), 0);
}

// The socket's owner-only mode keeps every other user out.
TEST(Watch, AWatcherOfAnotherUserIsRefused) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to run WATCH as another user";
  ScratchDir dir(false);
  ASSERT_EQ(chmod(dir.path().c_str(), 0711), 0);
  FakeDoor door(1, "SAM SYSOP");
  Options o = WatchOptions(dir, {"--reuid=65534", "--regid=65534", "--clear-groups", GameProgram(), "WATCH", "1"});
  o.program = "/usr/bin/setpriv";
  Session watch(o);
  watch.Start();
  ASSERT_TRUE(watch.WaitForExit());
  EXPECT_EQ(watch.exit_code(), 1);
  EXPECT_NE(watch.errors().find("node 1 belongs to another user: only the door's own user and root may watch it"),
            std::string::npos)
      << watch.errors();
  EXPECT_EQ(door.Watching(), 0);
  EXPECT_TRUE(door.Keys().empty());
}

// NODES run by a user the nodes' sockets keep out tells that apart from no
// node running.
TEST(Nodes, RunByAnotherUserSaysWhoseNodesRunHere) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to run NODES as another user";
  ScratchDir dir(false);
  ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
  FakeDoor one(1, "SAM SYSOP"), two(2, "JO CALLER");
  Options o = WatchOptions(dir, {"--reuid=65534", "--regid=65534", "--clear-groups", GameProgram(), "NODES"});
  o.program = "/usr/bin/setpriv";
  Session nodes(o);
  nodes.Start();
  ASSERT_TRUE(nodes.WaitForExit());
  EXPECT_EQ(nodes.exit_code(), 0);
  EXPECT_EQ(nodes.screen().Row(1), "2 nodes run here as user root; run NODES as root") << nodes.screen().Dump();
  EXPECT_FALSE(nodes.screen().Contains("No node is running")) << nodes.screen().Dump();
}

TEST(Nodes, ListsTheRunningNodesAndNotTheStaleOnes) {
  ScratchDir dir(false);
  {
    Session nodes(WatchOptions(dir, {"NODES"}));
    nodes.Start();
    ASSERT_TRUE(nodes.WaitForExit());
    EXPECT_EQ(nodes.exit_code(), 0);
    EXPECT_TRUE(nodes.screen().Contains("No node is running in this directory.")) << nodes.screen().Dump();
  }
  FakeDoor one(1, "SAM SYSOP", "At the table", 42);
  FakeDoor three(3, "JO CALLER", "Start menu", 7);
  LeaveStaleSocket(2);
  Session nodes(WatchOptions(dir, {"NODES"}));
  nodes.Start();
  ASSERT_TRUE(nodes.WaitForExit());
  EXPECT_EQ(nodes.exit_code(), 0);
  const Screen& s = nodes.screen();
  EXPECT_EQ(s.Row(1), "Node  Player               Where                   Left  Since") << s.Dump();
  EXPECT_EQ(s.Row(2), "   1  SAM SYSOP            At the table              42  14:03") << s.Dump();
  EXPECT_EQ(s.Row(3), "   3  JO CALLER            Start menu                 7  14:03") << s.Dump();
  EXPECT_FALSE(s.Contains("   2  ")) << s.Dump();
  // Asking is no watching.
  EXPECT_EQ(one.Watching(), 0);
}

}  // namespace
}  // namespace qd::test
