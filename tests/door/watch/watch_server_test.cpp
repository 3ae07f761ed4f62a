#include "door/watch/watch_server.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <vector>

#include "door/watch/watcher_link.h"
#include "harness/fake_platform.h"

namespace qd {
namespace {

WatchScreen ScreenSaying(const std::string& text) {
  WatchScreen s;
  for (std::size_t i = 0; i < text.size() && i < kScreenCols; ++i)
    s.cells[0][i] = Cell{static_cast<std::uint8_t>(text[i]), 0x0E};
  s.cursor_row = 1;
  s.cursor_col = static_cast<int>(text.size()) + 1;
  return s;
}

// Every cell different from the screen of i - 1: a change as large as a
// whole screen.
WatchScreen ScreenFilled(int i) {
  WatchScreen s;
  for (auto& row : s.cells)
    for (Cell& c : row) c = Cell{static_cast<std::uint8_t>('A' + i % 26), static_cast<std::uint8_t>(1 + i % 15)};
  return s;
}

std::string RowOne(const WatchScreen& s) {
  std::string text;
  for (int c = 0; c < kScreenCols && s.cells[0][c].ch != ' '; ++c) text += static_cast<char>(s.cells[0][c].ch);
  return text;
}

// A sysop's watcher (or NODES) as the server sees it: a socket to the node,
// reading what the door sends.
class Watcher {
 public:
  explicit Watcher(Wants wants = Wants::kWatch) {
    std::string why;
    fd_ = ConnectToNode(1, &why);
    EXPECT_GE(fd_, 0) << why;
    Send(EncodeWatcherHello(WatcherHello{kWatchVersion, wants}));
  }
  ~Watcher() {
    if (fd_ >= 0) close(fd_);
  }
  void Send(const std::string& bytes) { EXPECT_EQ(send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL), ssize_t(bytes.size())); }
  // Reads what has arrived, without waiting; false once the door closed.
  bool Receive() {
    char buffer[65536];
    for (;;) {
      const ssize_t n = recv(fd_, buffer, sizeof buffer, MSG_DONTWAIT);
      if (n == 0 || (n < 0 && errno != EAGAIN)) return open_ = false;
      if (n < 0) return open_;
      reader_.Add(std::string_view(buffer, static_cast<std::size_t>(n)));
      for (WatchMessage m; reader_.Next(&m);) {
        WatchStatus st;
        DoorHello h;
        if (m.kind == WatchKind::kStatus && DecodeStatus(m.body, &st)) status = st;
        if (m.kind == WatchKind::kScreen && DecodeScreen(m.body, &screen)) screens.push_back(RowOne(screen));
        if (m.kind == WatchKind::kCells && ApplyCells(m.body, &screen)) screens.push_back(RowOne(screen));
        kinds.push_back(m.kind);
        if (m.kind == WatchKind::kHello && DecodeDoorHello(m.body, &h)) hello = h;
      }
    }
  }
  bool open() const { return open_; }

  std::optional<DoorHello> hello;
  std::optional<WatchStatus> status;
  std::vector<std::string> screens;
  WatchScreen screen;  // as the screens and cells so far make it
  std::vector<WatchKind> kinds;

 private:
  int fd_ = -1;
  bool open_ = true;
  WatchReader reader_;
};

class WatchServerTest : public testing::Test {
 protected:
  WatchServerTest() {
    std::string why;
    auto socket = NodeSocket::Open(1, &why);
    EXPECT_NE(socket, nullptr) << why;
    server_ = std::make_unique<WatchServer>(std::move(socket), WatchSources{
        [this] { return screen_; },
        [this] {
          WatchStatus s;
          s.node = 1;
          s.player = "SAM SYSOP";
          s.where = where_;
          s.minutes_left = 42;
          return s;
        }});
  }

  // Lets the server act on everything that is ready, as the door's wait
  // does after each wake-up (a deadline passing is one).
  void Serve(double at) {
    for (int round = 0; round < 5; ++round) {
      std::vector<pollfd> fds;
      server_->AddPollFds(&fds);
      poll(fds.data(), fds.size(), 20);
      server_->Service(fds, at);
    }
  }
  // Both sides act until nothing more happens.
  void Settle(std::initializer_list<Watcher*> watchers, double at = 1000) {
    Serve(at);
    for (Watcher* w : watchers) w->Receive();
  }
  std::vector<std::string> Keys() {
    std::vector<std::string> keys;
    for (std::string k = server_->TakeKey(); !k.empty(); k = server_->TakeKey()) keys.push_back(k);
    return keys;
  }

  test::ScratchDir dir_{false};
  WatchScreen screen_ = ScreenSaying("WELCOME");
  std::string where_ = "Start menu";
  std::unique_ptr<WatchServer> server_;
};

TEST_F(WatchServerTest, AWatcherGetsTheViewAndEveryChange) {
  EXPECT_FALSE(server_->HasWatchers());
  Watcher w;
  Settle({&w});
  ASSERT_TRUE(w.hello.has_value());
  EXPECT_EQ(w.hello->node, 1);
  ASSERT_TRUE(w.status.has_value());
  EXPECT_EQ(w.status->player, "SAM SYSOP");
  EXPECT_EQ(w.status->where, "Start menu");
  EXPECT_EQ(w.status->watchers, 1);
  EXPECT_EQ(w.status->steering, Steering::kYou);
  EXPECT_EQ(w.screens, (std::vector<std::string>{"WELCOME"}));

  screen_ = ScreenSaying("TABLE");
  server_->PublishScreen(1000);
  server_->PublishScreen(1000);  // nothing new: nothing sent
  where_ = "At the table";
  server_->PublishStatus(1000);
  Settle({&w});
  EXPECT_EQ(w.screens, (std::vector<std::string>{"WELCOME", "TABLE"}));
  EXPECT_EQ(w.status->where, "At the table");
}

TEST_F(WatchServerTest, OneWatcherSteersAtATime) {
  Watcher a, b;
  Settle({&a, &b});
  EXPECT_EQ(a.status->steering, Steering::kYou);
  EXPECT_EQ(b.status->steering, Steering::kOther);
  EXPECT_EQ(a.status->watchers, 2);
  a.Send(EncodeKey(std::string("\0;", 2)));
  b.Send(EncodeKey("x"));
  Settle({&a, &b});
  EXPECT_EQ(Keys(), (std::vector<std::string>{std::string("\0;", 2)}));

  // B takes over: A's keys no longer count.
  b.Send(EncodeRequest(WatchRequest::kSteer));
  Settle({&a, &b});
  EXPECT_EQ(a.status->steering, Steering::kOther);
  EXPECT_EQ(b.status->steering, Steering::kYou);
  a.Send(EncodeKey("a"));
  b.Send(EncodeKey(std::string("\0D", 2)));
  Settle({&a, &b});
  EXPECT_EQ(Keys(), (std::vector<std::string>{std::string("\0D", 2)}));

  // B detaches: the one left steers again.
  b.Send(EncodeRequest(WatchRequest::kDetach));
  Settle({&a, &b});
  EXPECT_FALSE(b.open());
  EXPECT_EQ(a.status->steering, Steering::kYou);
  EXPECT_EQ(a.status->watchers, 1);
  EXPECT_EQ(server_->Watching(), 1);
}

TEST_F(WatchServerTest, AStatusOnlyPeerGetsOneStatusAndIsClosed) {
  Watcher watching;
  Watcher nodes(Wants::kStatusOnly);
  Settle({&watching, &nodes});
  ASSERT_TRUE(nodes.status.has_value());
  EXPECT_EQ(nodes.status->minutes_left, 42);
  EXPECT_TRUE(nodes.screens.empty());
  EXPECT_FALSE(nodes.open());
  EXPECT_EQ(server_->Watching(), 1);
  EXPECT_EQ(watching.status->watchers, 1);
}

// A peer that breaks the protocol is dropped; the others watch on.
TEST_F(WatchServerTest, APeerThatBreaksTheProtocolIsDropped) {
  const std::pair<const char*, std::string> cases[] = {
      {"a key before its hello", EncodeKey("x")},
      {"a kind nobody knows", std::string("Z\x00\x00", 3)},
      {"a hello of another version", EncodeWatcherHello(WatcherHello{kWatchVersion + 1, Wants::kWatch})},
  };
  Watcher good;
  for (const auto& [what, bytes] : cases) {
    std::string why;
    const int fd = ConnectToNode(1, &why);
    ASSERT_GE(fd, 0) << why;
    ASSERT_EQ(send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL), ssize_t(bytes.size()));
    Settle({&good});
    char buffer[256];
    ssize_t n;
    while ((n = recv(fd, buffer, sizeof buffer, MSG_DONTWAIT)) > 0) {
    }
    EXPECT_EQ(n, 0) << what << ": still open";
    close(fd);
  }
  Settle({&good});
  EXPECT_TRUE(good.open());
  EXPECT_EQ(server_->Watching(), 1);
}

// A watcher that stops reading costs the door one screen of memory, never
// a wait, and is dropped when it has taken nothing for a long time.
TEST_F(WatchServerTest, AWatcherThatTakesNothingForLongIsDropped) {
  Watcher stuck;
  Settle({}, 1000);
  for (int i = 0; i < 200; ++i) {
    screen_ = ScreenFilled(i);
    server_->PublishScreen(1000);
  }
  EXPECT_NEAR(server_->SecondsToNextDeadline(1000), kWatcherStallSeconds, 1e-9);
  EXPECT_NEAR(server_->SecondsToNextDeadline(1100), kWatcherStallSeconds - 100, 1e-9);
  Serve(1000 + kWatcherStallSeconds - 1);
  EXPECT_EQ(server_->Watching(), 1);
  Serve(1000 + kWatcherStallSeconds);
  EXPECT_EQ(server_->Watching(), 0);
  EXPECT_FALSE(server_->HasWatchers());
  EXPECT_EQ(server_->SecondsToNextDeadline(1200), kNoDeadline);
}

// A watcher that keeps up gets the changed cells; one whose socket filled
// gets the whole screen again, then changes once it has caught up. Both
// end up showing the door's screen.
TEST_F(WatchServerTest, WatchersGetTheChangesAndTheWholeScreenAfterFallingBehind) {
  Watcher reading, stuck;
  Settle({&reading, &stuck});
  for (int i = 0; i < 100; ++i) {
    screen_ = ScreenFilled(i);
    server_->PublishScreen(1000);
    reading.Receive();
  }
  const auto count = [](const Watcher& w, WatchKind kind) { return std::count(w.kinds.begin(), w.kinds.end(), kind); };
  EXPECT_EQ(count(reading, WatchKind::kScreen), 1);
  EXPECT_EQ(count(reading, WatchKind::kCells), 100);
  EXPECT_TRUE(reading.screen == screen_);

  for (int round = 0; round < 1000 && !(stuck.screen == screen_); ++round) Settle({&stuck});
  EXPECT_TRUE(stuck.screen == screen_);
  EXPECT_GE(count(stuck, WatchKind::kScreen), 2) << "the watcher that fell behind gets the whole screen again";

  screen_ = ScreenSaying("CAUGHT UP");
  server_->PublishScreen(1000);
  Settle({&reading, &stuck});
  for (const Watcher* w : {&reading, &stuck}) {
    EXPECT_EQ(w->kinds.back(), WatchKind::kCells);
    EXPECT_TRUE(w->screen == screen_);
  }
}

TEST_F(WatchServerTest, WatchersBeyondTheLimitAreClosed) {
  std::vector<std::unique_ptr<Watcher>> watchers;
  for (int i = 0; i <= kMaxWatchers; ++i) watchers.push_back(std::make_unique<Watcher>());
  Serve(1000);
  int open = 0;
  for (auto& w : watchers) open += w->Receive() ? 1 : 0;
  EXPECT_EQ(open, kMaxWatchers);
  EXPECT_EQ(server_->Watching(), kMaxWatchers);
}

// Connections that never say their hello hold the places only until their
// hello is due: then they are closed and a watcher takes a place. An idle
// server has no deadline at all.
TEST_F(WatchServerTest, ConnectionsThatNeverSayHelloAreClosedWhenTheirHelloIsDue) {
  EXPECT_EQ(server_->SecondsToNextDeadline(1000), kNoDeadline);
  std::vector<int> silent;
  for (int i = 0; i < kMaxWatchers; ++i) {
    std::string why;
    silent.push_back(ConnectToNode(1, &why));
    ASSERT_GE(silent.back(), 0) << why;
  }
  Serve(1000);
  EXPECT_TRUE(server_->HasWatchers());
  EXPECT_NEAR(server_->SecondsToNextDeadline(1001), kHelloSeconds - 1, 1e-9);
  {
    Watcher turned_away;  // every place is held
    Serve(1001);
    EXPECT_FALSE(turned_away.Receive());
  }
  Serve(1000 + kHelloSeconds);
  EXPECT_FALSE(server_->HasWatchers());
  for (int fd : silent) {
    char buffer[256];
    ssize_t n;
    while ((n = recv(fd, buffer, sizeof buffer, MSG_DONTWAIT)) > 0) {
    }
    EXPECT_EQ(n, 0) << "a silent connection is still open";
    close(fd);
  }
  Watcher w;
  Settle({&w}, 1000 + kHelloSeconds + 1);
  ASSERT_TRUE(w.status.has_value());
  EXPECT_EQ(server_->Watching(), 1);
  EXPECT_EQ(server_->SecondsToNextDeadline(1100), kNoDeadline);
}

// The door's end of a watcher that stopped reading: every write returns at
// once, older screens give way to newer ones, and when the watcher reads
// again the last screen it gets is the newest.
TEST(WatcherLink, ASlowWatcherNeverBlocksTheDoorAndGetsTheNewestScreen) {
  int pair[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
  WatcherLink link(pair[0]);
  constexpr int kScreens = 2000;  // 8 MB: far more than any socket buffer
  for (int i = 0; i < kScreens; ++i) {
    link.Queue(WatchKind::kScreen, EncodeScreen(ScreenSaying("S" + std::to_string(i))), i);
    ASSERT_TRUE(link.Write(i));
  }
  EXPECT_TRUE(link.Behind());
  // The watcher took its last byte long before the last screen.
  EXPECT_LT(link.StalledSince(), kScreens / 2);

  // The watcher reads again.
  WatchReader reader;
  std::vector<std::string> got;
  char buffer[65536];
  for (int rounds = 0; rounds < 10000 && (link.Behind() || got.empty() || got.back() != "S1999"); ++rounds) {
    ASSERT_TRUE(link.Write(kScreens));
    const ssize_t n = recv(pair[1], buffer, sizeof buffer, MSG_DONTWAIT);
    if (n <= 0) continue;
    reader.Add(std::string_view(buffer, static_cast<std::size_t>(n)));
    WatchScreen s;
    for (WatchMessage m; reader.Next(&m);)
      if (DecodeScreen(m.body, &s)) got.push_back(RowOne(s));
  }
  EXPECT_FALSE(link.Behind());
  ASSERT_FALSE(got.empty());
  EXPECT_EQ(got.back(), "S" + std::to_string(kScreens - 1));
  EXPECT_LT(got.size(), 100u) << "older screens should have given way";
  close(pair[1]);
}

}  // namespace
}  // namespace qd
