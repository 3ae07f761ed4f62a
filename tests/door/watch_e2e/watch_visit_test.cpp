// The sysop watching a real visit: a caller on the door's standard
// input/output under one pseudo-terminal, and quorrel-draw WATCH on a
// second one, as a sysop runs it from any terminal of the BBS machine.
#include <gmock/gmock.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "common/money.h"
#include "door_e2e/stdio_door.h"
#include "harness/harness.h"
#include "records/player_record.h"

namespace qd::test {
namespace {

using testing::HasSubstr;

constexpr char kDetach[] = "\x1d";  // Ctrl-]

// The caller's visit on node `node` (DOOR.SYS line 4), on the door's
// standard input/output.
void PrepareVisit(const GameDir& dir, const std::string& node = "1") {
  PrepareStdioDoor(dir, {}, {});
  std::vector<std::string> lines = DoorSys({});
  lines[3] = node;
  dir.WriteLines("DOOR.SYS", lines);
}

Options WatchOptions(const GameDir& dir, std::vector<std::string> args = {"WATCH", "1"}) {
  return {.dir = dir.path(), .args = std::move(args), .rows = 26};
}

// The address of node 1's socket in the game directory.
sockaddr_un NodeOneAddress(const GameDir& dir) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string name = dir.PathOf("QUORR-DR.NODE1.SOCK");
  EXPECT_LT(name.size(), sizeof address.sun_path);
  std::strncpy(address.sun_path, name.c_str(), sizeof address.sun_path - 1);
  return address;
}

// The first line of NODES after its heading, or the line saying there is
// no node.
std::string NodesSays(const GameDir& dir) {
  Session nodes(WatchOptions(dir, {"NODES"}));
  nodes.Start();
  if (!nodes.WaitForExit()) return "(NODES did not end)";
  return nodes.screen().Row(nodes.screen().Row(1).starts_with("Node  Player") ? 2 : 1);
}

// The caller at the table, the cards dealt.
void DealFirstHand(Terminal& caller) {
  ASSERT_NO_FATAL_FAILURE(PassWelcomeAndTitle(caller));
  ASSERT_NO_FATAL_FAILURE(DealOneHand(caller));
}

// Rows 1 to 23, the game's part of the screen, glyph for glyph and colour
// for colour.
testing::AssertionResult SameGameScreen(const Screen& caller, const Screen& watcher) {
  for (int row = 1; row <= 23; ++row)
    for (int col = 1; col <= 80; ++col) {
      const Cell a = caller.At(row, col), b = watcher.At(row, col);
      if (a.ch != b.ch || (a.ch != U' ' && a.fg != b.fg) || a.bg != b.bg)
        return testing::AssertionFailure() << "row " << row << ", column " << col << " differs: colours "
                                           << a.fg << " on " << a.bg << " and " << b.fg << " on " << b.bg
                                           << "\ncaller:\n"
                                           << caller.Dump() << "\nwatcher:\n" << watcher.Dump();
    }
  return testing::AssertionSuccess();
}

// Waits until the watcher shows what the caller sees.
testing::AssertionResult ShowsTheCallersScreen(Terminal& watcher, const Terminal& caller) {
  if (watcher.WaitForScreen([&](const Screen& s) { return SameGameScreen(caller.screen(), s); },
                            "the caller's screen"))
    return testing::AssertionSuccess();
  return SameGameScreen(caller.screen(), watcher.screen());
}

TEST(WatchVisit, TheWatcherSeesTheTableAsTheCallerDoesWithTheStatusLines) {
  GameDir dir;
  PrepareVisit(dir);
  Session door(StdioOptions(dir, "@2024-03-15 10:20:00"));
  door.Start();
  ASSERT_NO_FATAL_FAILURE(DealFirstHand(door.console()));

  Session watch(WatchOptions(dir));
  watch.Start();
  ASSERT_TRUE(watch.WaitForText("User: [JOE CALLER"));
  EXPECT_TRUE(ShowsTheCallersScreen(watch.console(), door.console()));
  const Screen& s = watch.screen();
  EXPECT_EQ(s.Text(24, 2, 11), "Baud: 38400");
  EXPECT_EQ(s.At(24, 2).bg, 7);
  EXPECT_THAT(s.Row(25), HasSubstr("[F10]=BBS"));
  EXPECT_EQ(s.Row(26), " Node 1: JOE CALLER, 29 min left.  You steer; Esc ends chat, Ctrl-] detaches.");

  // The caller plays on: the watcher follows.
  door.Send("1");
  ASSERT_TRUE(door.console().WaitForQuiet());
  EXPECT_TRUE(ShowsTheCallersScreen(watch.console(), door.console()));
  watch.Send(kDetach);
  ASSERT_TRUE(watch.WaitForExit());
  EXPECT_EQ(watch.exit_code(), 0);
}

TEST(WatchVisit, F10FromTheWatcherSendsTheCallerBackAndSavesTheVisit) {
  GameDir dir;
  PrepareVisit(dir, "3");
  Session door(StdioOptions(dir, "@2024-03-15 10:20:00"));
  door.Start();
  ASSERT_NO_FATAL_FAILURE(DealFirstHand(door.console()));

  Session watch(WatchOptions(dir, {"WATCH"}));  // the one node running: node 3
  watch.Start();
  ASSERT_TRUE(watch.WaitForText("Node 3: JOE CALLER"));
  watch.SendKey(Key::F10);
  ASSERT_TRUE(door.console().WaitForBytes("Sysop Forcing You Back To BBS"));
  ASSERT_TRUE(door.WaitForExit());
  EXPECT_EQ(door.exit_code(), 0);
  EXPECT_EQ(dir.ReadLines("QUORR-DR.LOG").back(), "OUT: 10:20 Forced Off By Sysop");
  ASSERT_NO_FATAL_FAILURE(ExpectOneLostHandSaved(dir));

  ASSERT_TRUE(watch.WaitForExit());
  EXPECT_EQ(watch.exit_code(), 0);
  EXPECT_TRUE(watch.screen().Contains("The visit on node 3 has ended.")) << watch.screen().Dump();
  EXPECT_FALSE(dir.Exists("QUORR-DR.NODE3.SOCK"));
  EXPECT_FALSE(dir.Exists("QUORR-DR.NODE3.LOCK"));
}

// F1 and F2 from the watcher give and take a minute, as at the node's own
// console: the caller's table and the status line show it; Alt-K marks the
// keyboard on the status line.
TEST(WatchVisit, TheTimeKeysAndAltKFromTheWatcherActAsAtTheConsole) {
  GameDir dir;
  PrepareVisit(dir);
  Session door(StdioOptions(dir, "@2024-03-15 10:20:00"));
  door.Start();
  Terminal& caller = door.console();
  ASSERT_NO_FATAL_FAILURE(DealFirstHand(caller));
  ASSERT_TRUE(caller.screen().Contains("Time Left: 29"));
  Session watch(WatchOptions(dir));
  watch.Start();
  ASSERT_TRUE(watch.WaitForText("You steer"));

  watch.SendKey(Key::F1);
  ASSERT_TRUE(caller.WaitForText("Time Left: 30"));
  ASSERT_TRUE(watch.WaitForText("Time: 30"));
  watch.SendKey(Key::F2);
  watch.SendKey(Key::F2);
  ASSERT_TRUE(caller.WaitForText("Time Left: 28"));
  ASSERT_TRUE(watch.WaitForText("Time: 28"));
  watch.Send(Alt('k'));
  ASSERT_TRUE(watch.WaitForText("KeyBrd"));
  EXPECT_EQ(watch.screen().Find("KeyBrd"), (Position{24, 64}));
}

// F7 opens the chat on both screens; what each side types shows on both;
// the watcher's Esc closes it.
TEST(WatchVisit, ChatTypedOnBothSidesShowsOnBoth) {
  GameDir dir;
  PrepareVisit(dir);
  Session door(StdioOptions(dir, "@2024-03-15 10:20:00"));
  door.Start();
  ASSERT_NO_FATAL_FAILURE(DealFirstHand(door.console()));
  Session watch(WatchOptions(dir));
  watch.Start();
  ASSERT_TRUE(watch.WaitForText("You steer"));

  watch.SendKey(Key::F7);
  Terminal& caller = door.console();
  ASSERT_TRUE(caller.WaitForQuiet());
  ASSERT_TRUE(ShowsTheCallersScreen(watch.console(), caller));
  watch.Send("Hello from the sysop");
  ASSERT_TRUE(caller.WaitForText("Hello from the sysop"));
  ASSERT_TRUE(watch.WaitForText("Hello from the sysop"));
  caller.Send("Hi there");
  ASSERT_TRUE(watch.WaitForText("Hi there"));
  ASSERT_TRUE(caller.WaitForText("Hi there"));
  EXPECT_EQ(caller.screen().Find("Hello from the sysop"), watch.screen().Find("Hello from the sysop"));
  EXPECT_EQ(caller.screen().Find("Hi there"), watch.screen().Find("Hi there"));

  watch.SendKey(Key::Escape);
  ASSERT_TRUE(caller.WaitForScreen([](const Screen& s) { return !s.Contains("Hi there"); }, "the chat closed"));
  ASSERT_TRUE(caller.WaitForQuiet());
  EXPECT_TRUE(caller.screen().Contains("Hold Or Discard"));
  EXPECT_TRUE(ShowsTheCallersScreen(watch.console(), caller));
}

// Watching sends the caller nothing: attaching, detaching and attaching
// again leave the caller's bytes as they were.
TEST(WatchVisit, AttachingAndDetachingLeaveTheCallersBytesAlone) {
  GameDir dir;
  PrepareVisit(dir);
  Session door(StdioOptions(dir, "@2024-03-15 10:20:00"));
  door.Start();
  Terminal& caller = door.console();
  ASSERT_NO_FATAL_FAILURE(DealFirstHand(caller));
  const std::string before = caller.received();
  for (int round = 0; round < 2; ++round) {
    Session watch(WatchOptions(dir));
    watch.Start();
    ASSERT_TRUE(ShowsTheCallersScreen(watch.console(), caller));
    watch.Send(kDetach);
    ASSERT_TRUE(watch.WaitForExit());
    EXPECT_TRUE(watch.screen().Contains("Detached from node 1; the visit goes on.")) << watch.screen().Dump();
  }
  ASSERT_TRUE(caller.WaitForQuiet());
  EXPECT_EQ(Printable(caller.received()), Printable(before));
  // The visit goes on as before: the draw.
  caller.Send(" ");
  EXPECT_TRUE(caller.WaitForText("You Won:"));
  EXPECT_GT(caller.received().size(), before.size());
}

// What the door has sent to a watcher that the watcher has not read: the
// most that waits in any of its sockets (a duplicate of each, taken with
// pidfd_getfd, answers FIONREAD).
int UnreadByWatcher(pid_t watcher) {
  const int pidfd = static_cast<int>(syscall(SYS_pidfd_open, watcher, 0));
  if (pidfd < 0) return -1;
  int most = -1;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/" + std::to_string(watcher) + "/fd")) {
    std::error_code error;
    if (!std::filesystem::read_symlink(entry.path(), error).string().starts_with("socket:")) continue;
    const int fd = static_cast<int>(syscall(SYS_pidfd_getfd, pidfd, std::stoi(entry.path().filename()), 0));
    int unread = 0;
    if (fd >= 0 && ioctl(fd, FIONREAD, &unread) == 0) most = std::max(most, unread);
    if (fd >= 0) close(fd);
  }
  close(pidfd);
  return most;
}

// A watcher that stops reading (the sysop suspends WATCH): its socket
// fills within a few screens, and the caller's keys are answered all the
// while, before and long after it is full; when it goes on it gets the
// newest screen.
TEST(WatchVisit, AWatcherThatStopsReadingDoesNotHoldTheCaller) {
  GameDir dir;
  PrepareVisit(dir);
  Session door(StdioOptions(dir, ""));
  door.Start();
  Terminal& caller = door.console();
  ASSERT_NO_FATAL_FAILURE(DealFirstHand(caller));
  Session watch(WatchOptions(dir));
  watch.Start();
  ASSERT_TRUE(ShowsTheCallersScreen(watch.console(), caller));

  watch.Kill(SIGSTOP);
  // Keys until the socket has stayed full for twenty keys: what the
  // watcher has not read no longer grows while every key changes the
  // caller's screen (choosing the next card and back again).
  constexpr int kKeysWhileFull = 20;
  constexpr int kMostKeys = 400;  // a few screens fill the socket long before
  int keys = 0, full_for = 0, unread = -1;
  while (full_for < kKeysWhileFull && keys < kMostKeys) {
    const std::size_t from = caller.received().size();
    caller.Send(keys % 2 == 0 ? "6" : "4");
    ASSERT_TRUE(caller.WaitForScreen([&](const Screen&) { return caller.received().size() > from; },
                                     "the answer to key " + std::to_string(keys)));
    ASSERT_TRUE(caller.WaitForQuiet(Duration(50)));
    ++keys;
    const int now_unread = UnreadByWatcher(watch.pid());
    ASSERT_GE(now_unread, 0) << "the watcher's socket cannot be looked at";
    full_for = now_unread > 0 && now_unread == unread ? full_for + 1 : 0;
    unread = now_unread;
  }
  EXPECT_EQ(full_for, kKeysWhileFull) << "after " << keys << " keys the watcher's socket holds " << unread
                                      << " unread bytes and still takes more";
  watch.Kill(SIGCONT);
  EXPECT_TRUE(ShowsTheCallersScreen(watch.console(), caller));
  EXPECT_TRUE(watch.running());
}

// The socket is the door user's alone: WATCH run as another user cannot
// connect, and one let through by a looser mode is refused by the door.
TEST(WatchVisit, AWatcherOfAnotherUserIsRefused) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to run WATCH as another user";
  GameDir dir;
  ASSERT_EQ(chmod(dir.path().c_str(), 0711), 0);
  PrepareVisit(dir);
  Session door(StdioOptions(dir, ""));
  door.Start();
  ASSERT_TRUE(door.WaitForText("Press Any Key"));
  struct stat st;
  ASSERT_EQ(lstat(dir.PathOf("QUORR-DR.NODE1.SOCK").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  const auto as_nobody = [&] {
    Options o = WatchOptions(dir, {"--reuid=65534", "--regid=65534", "--clear-groups", GameProgram(), "WATCH", "1"});
    o.program = "/usr/bin/setpriv";
    return o;
  };
  {
    Session watch(as_nobody());
    watch.Start();
    ASSERT_TRUE(watch.WaitForExit());
    EXPECT_EQ(watch.exit_code(), 1);
    EXPECT_THAT(watch.errors(), HasSubstr("node 1 belongs to another user: only the door's own user and root may watch it"));
  }
  ASSERT_EQ(chmod(dir.PathOf("QUORR-DR.NODE1.SOCK").c_str(), 0666), 0);
  {
    Session watch(as_nobody());
    watch.Start();
    ASSERT_TRUE(watch.WaitForExit());
    EXPECT_EQ(watch.exit_code(), 1);
    EXPECT_THAT(watch.errors(), HasSubstr("Node 1 closed the connection without a greeting"));
  }
  EXPECT_THAT(dir.ReadFile("QUORR-DR.ERR"), HasSubstr("node 1 refused a watcher of user 65534"));
  // The caller noticed nothing.
  door.Send(" ");
  EXPECT_TRUE(door.WaitForText("TITLE"));
}

// On the common 80 x 24 terminal the watcher sees the caller's game rows
// and its own line in the 24th, in place of the status lines; on 80 x 25
// the node's console whole.
TEST(WatchVisit, TheWatcherSeesTheGameOn80x24And80x25) {
  GameDir dir;
  PrepareVisit(dir);
  Session door(StdioOptions(dir, "@2024-03-15 10:20:00"));
  door.Start();
  ASSERT_NO_FATAL_FAILURE(DealFirstHand(door.console()));
  for (const int rows : {24, 25}) {
    Options o = WatchOptions(dir);
    o.rows = rows;
    Session watch(o);
    watch.Start();
    ASSERT_TRUE(ShowsTheCallersScreen(watch.console(), door.console())) << rows;
    if (rows == 24) {
      ASSERT_TRUE(watch.WaitForText("Node 1: JOE CALLER, 29 min left.  You steer; Esc ends chat, Ctrl-] detaches."));
      EXPECT_FALSE(watch.screen().Contains("[F10]=BBS")) << watch.screen().Dump();
    } else {
      ASSERT_TRUE(watch.WaitForText("[F10]=BBS"));
      EXPECT_EQ(watch.screen().Text(24, 2, 11), "Baud: 38400");
      EXPECT_FALSE(watch.screen().Contains("You steer")) << watch.screen().Dump();
    }
    watch.Send(kDetach);
    ASSERT_TRUE(watch.WaitForExit());
    EXPECT_EQ(watch.exit_code(), 0);
  }
}

// Connections that connect and never say hello hold every watcher's place
// only until their hello is due: the door closes them, and a sysop's WATCH
// then attaches. The caller noticed nothing.
TEST(WatchVisit, ConnectionsThatNeverSayHelloAreClosedAndAWatcherAttachesAfter) {
  GameDir dir;
  PrepareVisit(dir);
  Session door(StdioOptions(dir, ""));
  door.Start();
  ASSERT_TRUE(door.WaitForText("Press Any Key"));
  std::vector<int> silent;
  const sockaddr_un address = NodeOneAddress(dir);
  for (int i = 0; i < 8; ++i) {
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_EQ(connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0) << std::strerror(errno);
    silent.push_back(fd);
  }
  // Each is closed by the door: its read ends after the door's hello.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  for (int fd : silent) {
    pollfd p{fd, POLLIN, 0};
    char buffer[64];
    ssize_t n = 1;
    while (n > 0 && std::chrono::steady_clock::now() < until) {
      if (poll(&p, 1, 1000) == 1) n = recv(fd, buffer, sizeof buffer, 0);
    }
    EXPECT_EQ(n, 0) << "a connection that said nothing is still open";
    close(fd);
  }
  Session watch(WatchOptions(dir));
  watch.Start();
  ASSERT_TRUE(ShowsTheCallersScreen(watch.console(), door.console()));
  door.Send(" ");
  EXPECT_TRUE(door.WaitForText("TITLE"));
}

// With the node's socket loosened by hand, another user's loop of
// connections is refused each time, and QUORR-DR.ERR gets a line or two
// about it, not one per connection.
TEST(WatchVisit, AnotherUsersLoopOfConnectionsLeavesTheErrorLogSmall) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to connect as another user";
  GameDir dir;
  ASSERT_EQ(chmod(dir.path().c_str(), 0711), 0);
  PrepareVisit(dir);
  Session door(StdioOptions(dir, ""));
  door.Start();
  ASSERT_TRUE(door.WaitForText("Press Any Key"));
  ASSERT_EQ(chmod(dir.PathOf("QUORR-DR.NODE1.SOCK").c_str(), 0666), 0);
  constexpr int kConnections = 2000;
  const sockaddr_un address = NodeOneAddress(dir);
  const pid_t child = fork();
  if (child == 0) {
    if (setgid(65534) != 0 || setuid(65534) != 0) _exit(2);
    for (int i = 0; i < kConnections; ++i) {
      const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
      if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) _exit(3);
      char byte;
      if (recv(fd, &byte, 1, 0) != 0) _exit(4);  // closed without a word
      close(fd);
    }
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  const std::vector<std::string> lines = dir.ReadLines("QUORR-DR.ERR");
  EXPECT_GE(lines.size(), 1u);
  EXPECT_LE(lines.size(), 3u) << dir.ReadFile("QUORR-DR.ERR");
  EXPECT_THAT(dir.ReadFile("QUORR-DR.ERR"), HasSubstr("node 1 refused a watcher of user 65534"));
  // The caller noticed nothing.
  door.Send(" ");
  EXPECT_TRUE(door.WaitForText("TITLE"));
}

// A node killed outright leaves its socket; the next visit on that node
// takes it over and is watched.
TEST(WatchVisit, TheNextVisitReplacesTheSocketOfAKilledNode) {
  GameDir dir;
  PrepareVisit(dir);
  {
    Session killed(StdioOptions(dir, ""));
    killed.Start();
    ASSERT_TRUE(killed.WaitForText("Press Any Key"));
    killed.Kill(SIGKILL);
    ASSERT_TRUE(killed.WaitForExit());
  }
  ASSERT_TRUE(dir.Exists("QUORR-DR.NODE1.SOCK"));
  EXPECT_EQ(NodesSays(dir), "No node is running in this directory.");
  Session door(StdioOptions(dir, ""));
  door.Start();
  ASSERT_TRUE(door.WaitForText("Press Any Key"));
  EXPECT_THAT(NodesSays(dir), testing::StartsWith("   1  JOE CALLER           Starting                  29"));
  Session watch(WatchOptions(dir));
  watch.Start();
  ASSERT_TRUE(ShowsTheCallersScreen(watch.console(), door.console()));
  EXPECT_FALSE(dir.Exists("QUORR-DR.ERR"));
}

// A second door started on a node that is running plays unwatched; the
// first keeps its socket and its watchers.
TEST(WatchVisit, ASecondDoorOnARunningNodePlaysUnwatched) {
  GameDir dir;
  PrepareVisit(dir);
  Session first(StdioOptions(dir, "@2024-03-15 10:20:00"));
  first.Start();
  ASSERT_TRUE(first.WaitForText("Press Any Key"));
  Session second(StdioOptions(dir, "@2024-03-15 10:20:00"));
  second.Start();
  ASSERT_TRUE(second.WaitForText("Press Any Key"));
  EXPECT_THAT(dir.ReadFile("QUORR-DR.ERR"),
              HasSubstr("WARNING on 03-15-2024 at 10:20:00: node 1 plays unwatched: node 1 is held by another running door"));
  second.Send(" ");
  ASSERT_NO_FATAL_FAILURE(PassTitle(second.console()));
  ASSERT_NO_FATAL_FAILURE(LeaveWithoutPlaying(second.console()));
  ASSERT_TRUE(second.WaitForExit());
  EXPECT_EQ(second.exit_code(), 0);

  Session watch(WatchOptions(dir));
  watch.Start();
  ASSERT_TRUE(ShowsTheCallersScreen(watch.console(), first.console()));
}

}  // namespace
}  // namespace qd::test
