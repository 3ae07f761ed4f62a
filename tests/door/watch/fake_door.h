// A running door as the sysop's WATCH and NODES meet it: node n's watch
// socket in the test's working directory, served by the real WatchServer
// from a thread of its own, showing whatever screen the test gives it.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "door/watch/watch_server.h"

namespace qd::test {

class FakeDoor {
 public:
  FakeDoor(int node, std::string player, std::string where = "At the table", int minutes_left = 42);
  ~FakeDoor();  // stops serving; the socket is removed as at a normal end

  // The door's view changes; the watchers get it.
  void Show(const WatchScreen& screen);
  // The keys the steering watcher has sent so far.
  std::vector<std::string> Keys();
  int Watching();

 private:
  void Serve();

  std::mutex mutex_;
  WatchScreen screen_;
  WatchStatus status_;
  std::vector<std::string> keys_;
  bool publish_ = false;
  std::atomic<bool> stop_{false};
  int wake_[2] = {-1, -1};
  std::unique_ptr<WatchServer> server_;
  std::thread thread_;
};

// A view with `title` at row 1 in yellow, a status line at rows 24 and 25
// in black on light grey, and the cursor at row 12, column 30.
WatchScreen ViewSaying(const std::string& title);

// Waits (bounded) until `done` holds; for state another thread changes. A
// session's screen changes only while the session reads: use its WaitFor*.
bool Eventually(const std::function<bool()>& done);

}  // namespace qd::test
