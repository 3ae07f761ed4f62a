/*
 * Runs a real WatchServer for FakeDoor on a thread of its own and builds the test's standard view.
 * The constructor opens the node's socket and gives the server sources that read screen_ and
 * status_. Serve loops: it polls the server's descriptors plus a wake pipe, then, holding mutex_,
 * services connections, publishes the screen if Show set publish_, and collects keys. Show, Keys
 * and Watching run on the test's thread and take mutex_. Show and the destructor write a byte to
 * the pipe so a poll waiting up to a second returns at once.
 */
#include "fake_door.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>

#include <gtest/gtest.h>

namespace qd::test {
namespace {

// Seconds on the monotonic clock, as a double, for the server's timing.
double Now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Rows and columns are 1-based, and characters past kScreenCols are dropped, so "Time: 42" at
// column 72 ends at column 79.
void Put(WatchScreen* s, int row, int col, const std::string& text, std::uint8_t attr) {
  for (std::size_t i = 0; i < text.size() && col + static_cast<int>(i) <= kScreenCols; ++i)
    s->cells[row - 1][col - 1 + static_cast<int>(i)] = Cell{static_cast<std::uint8_t>(text[i]), attr};
}

}  // namespace

WatchScreen ViewSaying(const std::string& title) {
  WatchScreen s;
  // Attributes hold the foreground in the low nibble and the background in the high one: 0x0E is
  // 14 on 0, and 0x70 is 0 on 7.
  Put(&s, 1, 1, title, 0x0E);
  for (int row : {24, 25}) Put(&s, row, 1, std::string(80, ' '), 0x70);
  Put(&s, 24, 2, "Baud: 38400", 0x70);
  Put(&s, 24, 72, "Time: 42", 0x70);
  Put(&s, 25, 2, "User: [SAM SYSOP]", 0x70);
  s.cursor_row = 12;
  s.cursor_col = 30;
  return s;
}

// 1000 tries at 10 ms each bound the wait near ten seconds, and one last check follows the final
// sleep.
bool Eventually(const std::function<bool()>& done) {
  for (int i = 0; i < 1000; ++i) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return done();
}

FakeDoor::FakeDoor(int node, std::string player, std::string where, int minutes_left) {
  screen_ = ViewSaying("Quorrel Draw");
  status_.node = node;
  status_.player = std::move(player);
  status_.where = std::move(where);
  status_.minutes_left = minutes_left;
  // Seconds since midnight: 14 * 3600 + 3 * 60 = 50580, which the listings show as 14:03.
  status_.since = 14 * 3600 + 3 * 60;
  std::string why;
  auto socket = NodeSocket::Open(node, &why);
  EXPECT_NE(socket, nullptr) << why;
  // The sources are called by the serving thread with the mutex held.
  server_ = std::make_unique<WatchServer>(std::move(socket),
                                          WatchSources{[this] { return screen_; }, [this] { return status_; }});
  // Non-blocking, so Serve's drain loop stops when the pipe is empty.
  EXPECT_EQ(pipe2(wake_, O_CLOEXEC | O_NONBLOCK), 0);
  thread_ = std::thread([this] { Serve(); });
}

FakeDoor::~FakeDoor() {
  stop_ = true;
  char c = 0;
  if (write(wake_[1], &c, 1) != 1) ADD_FAILURE() << "cannot wake the fake door";
  // The join comes before the closes because the serving thread polls wake_[0] until it sees
  // stop_.
  thread_.join();
  close(wake_[0]);
  close(wake_[1]);
}

void FakeDoor::Show(const WatchScreen& screen) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    screen_ = screen;
    publish_ = true;
  }
  char c = 0;
  if (write(wake_[1], &c, 1) != 1) ADD_FAILURE() << "cannot wake the fake door";
}

std::vector<std::string> FakeDoor::Keys() {
  std::lock_guard<std::mutex> lock(mutex_);
  return keys_;
}

int FakeDoor::Watching() {
  std::lock_guard<std::mutex> lock(mutex_);
  return server_->Watching();
}

void FakeDoor::Serve() {
  while (!stop_) {
    std::vector<pollfd> fds;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      // Only gathering takes the lock. The poll runs unlocked so Show, Keys and Watching are not
      // held up to a second.
      server_->AddPollFds(&fds);
    }
    fds.push_back(pollfd{wake_[0], POLLIN, 0});
    poll(fds.data(), fds.size(), 1000);
    char drain[64];
    // Draining every wake byte lets the next poll block again.
    while (read(wake_[0], drain, sizeof drain) > 0) {
    }
    std::lock_guard<std::mutex> lock(mutex_);
    server_->Service(fds, Now());
    if (publish_) server_->PublishScreen(Now());
    publish_ = false;
    // TakeKey returns an empty string once no key is left.
    for (std::string k = server_->TakeKey(); !k.empty(); k = server_->TakeKey()) keys_.push_back(k);
  }
  std::lock_guard<std::mutex> lock(mutex_);
  // The server is destroyed on this thread, under the lock, after the last Service call.
  server_.reset();
}

}  // namespace qd::test
