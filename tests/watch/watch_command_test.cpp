// The sysop's WATCH and NODES, run as the real program on a pseudo-terminal
// against doors served in the test (see fake_door.h).
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

#include "fake_door.h"
#include "harness/fake_platform.h"
#include "harness/harness.h"

namespace qd::test {
namespace {

// Keys as the door receives them: two bytes, the first of them zero. The explicit length 2 is
// needed because construction from a C string stops at the zero byte and would leave an empty
// string.
const std::string kF1 = std::string("\0;", 2), kF10 = std::string("\0D", 2), kAltK = std::string("\0%", 2);

// Rows default to 26: the view takes 80 x 25, and the row below it carries the watcher's status
// line, which the first test reads from row 26.
Options WatchOptions(const ScratchDir& dir, std::vector<std::string> args, int rows = 26) {
  Options o;
  o.dir = dir.path().string();
  o.args = std::move(args);
  o.rows = rows;
  return o;
}

// A socket file whose door was killed: nobody listens on it.
void LeaveStaleSocket(int node) {
  // Binding creates the socket file; the socket is then closed without listen or unlink, so the
  // file stays behind with nobody listening on it. The name is relative, so the file lands in the
  // process's current directory.
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string name = "QUORR-DR.NODE" + std::to_string(node) + ".SOCK";
  // At most size-1 bytes are copied, so the zeroed last byte of `address` always ends the path.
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
  // Row 26 lies below the view and names the node, the player, where the visit is and the minutes
  // left.
  EXPECT_NE(watch.screen().Row(26).find("Node 1: SAM SYSOP, At the table, 42 min left"), std::string::npos)
      << watch.screen().Dump();

  // Function keys and Alt-k reach the door in their two-byte form and a plain key as it is; the
  // count of four and their order show that nothing else was sent. Eventually waits because the
  // keys arrive asynchronously.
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
  // Detaching leaves the door running; its count of watchers drops to 0 only once the connection
  // closes, hence Eventually.
  EXPECT_TRUE(Eventually([&] { return door.Watching() == 0; }));
}

TEST(Watch, ASecondWatcherWatchesUntilItTakesTheKeys) {
  ScratchDir dir(false);
  FakeDoor door(1, "SAM SYSOP");
  Session first(WatchOptions(dir, {"WATCH", "1"}));
  first.Start();
  ASSERT_TRUE(first.WaitForText("You steer"));
  // The first watcher steers, so the second only watches: its keys are dropped until Ctrl-T moves
  // the steering to it, after which the first watcher's keys are dropped instead.
  Session second(WatchOptions(dir, {"WATCH"}));
  second.Start();
  ASSERT_TRUE(second.WaitForText("Watching: Ctrl-T steers"));
  second.Send("n");  // not steering: not sent
  second.Send("\x14");  // Ctrl-T
  ASSERT_TRUE(second.WaitForText("You steer"));
  ASSERT_TRUE(first.WaitForText("Watching: Ctrl-T steers"));
  second.Send("y");
  first.Send("x");
  EXPECT_TRUE(Eventually([&] { return !door.Keys().empty(); }));
  // Of "n", "y" and "x", only "y", sent by the watcher steering at that moment, reaches the door.
  EXPECT_EQ(door.Keys(), (std::vector<std::string>{"y"}));
}

TEST(Watch, EndsWithTheVisit) {
  ScratchDir dir(false);
  auto door = std::make_unique<FakeDoor>(2, "JO CALLER");
  Session watch(WatchOptions(dir, {"WATCH", "2"}));
  watch.Start();
  ASSERT_TRUE(watch.WaitForText("Quorrel Draw"));
  // Destroying the fake door ends the visit; the watcher leaves with status 0, not with an error.
  door.reset();
  ASSERT_TRUE(watch.WaitForExit());
  EXPECT_EQ(watch.exit_code(), 0);
  EXPECT_TRUE(watch.screen().Contains("The visit on node 2 has ended.")) << watch.screen().Dump();
}

// A terminal smaller than the view says so in one line, and a resize
// redraws at once, with no key pressed.
TEST(Watch, ATerminalTooSmallSaysSoAndAResizeRedrawsAtOnce) {
  ScratchDir dir(false);
  FakeDoor door(1, "SAM SYSOP");
  // Twenty-four rows is one short of the view's 25, so the view is held back.
  Session watch(WatchOptions(dir, {"WATCH", "1"}, 24));
  watch.Start();
  ASSERT_TRUE(watch.WaitForText("This screen needs 80 x 25 and the terminal is 80 x 24: make it larger."));
  ASSERT_TRUE(watch.WaitForQuiet());
  EXPECT_FALSE(watch.screen().Contains("Quorrel Draw"));
  // The resize alone, with no key sent, brings the view; narrowing to 60 columns withdraws it
  // again.
  watch.Resize(25, 80);
  ASSERT_TRUE(watch.WaitForText("Quorrel Draw"));
  ASSERT_TRUE(watch.WaitForText("User: [SAM SYSOP]"));
  watch.Resize(25, 60);
  ASSERT_TRUE(watch.WaitForText("the terminal is 60 x 25"));
}

TEST(Watch, FindsTheOneNodeOrAsksWhichOne) {
  ScratchDir dir(false);
  struct Case {
    const char* what;
    std::vector<int> running;
    std::vector<std::string> args;
    int status;
    std::string said;  // on the screen (standard output) or standard error
  };
  // Status 1 when there is nothing to watch, 2 when the arguments name no usable node or leave the
  // choice open; the lower-case command is taken as well.
  const Case cases[] = {
      {"nothing running", {}, {"WATCH"}, 1, "no node is running in this directory"},
      {"a node not running", {3}, {"WATCH", "4"}, 1, "no door is running on node 4 in this directory"},
      {"no number", {3}, {"watch", "x"}, 2, "WATCH takes a node number, not \"x\""},
      {"several, none named", {3, 5}, {"WATCH"}, 2, "several nodes are running: say which, as in quorrel-draw WATCH 3"},
  };
  for (const Case& c : cases) {
    // The fake doors are destroyed at the end of each pass, so no case sees another case's nodes.
    std::vector<std::unique_ptr<FakeDoor>> doors;
    for (int node : c.running) doors.push_back(std::make_unique<FakeDoor>(node, "P" + std::to_string(node)));
    Session watch(WatchOptions(dir, c.args));
    watch.Start();
    ASSERT_TRUE(watch.WaitForExit()) << c.what;
    EXPECT_EQ(watch.exit_code(), c.status) << c.what;
    EXPECT_NE(watch.errors().find(c.said), std::string::npos) << c.what << ": " << watch.errors();
  }
  // With several running the sysop sees them listed.
  FakeDoor three(3, "P3"), five(5, "P5");
  Session listed(WatchOptions(dir, {"WATCH"}));
  listed.Start();
  ASSERT_TRUE(listed.WaitForExit());
  // With nodes 3 and 5 running and none named, WATCH lists each node, its number right-aligned in
  // four columns, then the player.
  EXPECT_TRUE(listed.screen().Contains("   3  P3")) << listed.screen().Dump();
  EXPECT_TRUE(listed.screen().Contains("   5  P5")) << listed.screen().Dump();
}

TEST(Watch, TheOneNodeRunningNeedsNoNumber) {
  ScratchDir dir(false);
  // The stale socket of node 2 does not count as running, so node 7 is the one node and needs no
  // number.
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
  // Mode 0711 lets other users pass through the directory, so any refusal comes from the socket's
  // own mode and not from the directory.
  ASSERT_EQ(chmod(dir.path().c_str(), 0711), 0);
  FakeDoor door(1, "SAM SYSOP");
  // setpriv runs the game under another user and group id with supplementary groups cleared, so
  // the watcher keeps no root rights.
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
  // Node 2's socket file exists but nobody listens on it, so node 2 is left out of the list.
  LeaveStaleSocket(2);
  Session nodes(WatchOptions(dir, {"NODES"}));
  nodes.Start();
  ASSERT_TRUE(nodes.WaitForExit());
  EXPECT_EQ(nodes.exit_code(), 0);
  const Screen& s = nodes.screen();
  // The columns have fixed widths: node and minutes right-aligned, player and place padded on the
  // right.
  EXPECT_EQ(s.Row(1), "Node  Player               Where                   Left  Since") << s.Dump();
  EXPECT_EQ(s.Row(2), "   1  SAM SYSOP            At the table              42  14:03") << s.Dump();
  EXPECT_EQ(s.Row(3), "   3  JO CALLER            Start menu                 7  14:03") << s.Dump();
  EXPECT_FALSE(s.Contains("   2  ")) << s.Dump();
  // Asking is no watching.
  EXPECT_EQ(one.Watching(), 0);
}

}  // namespace
}  // namespace qd::test
