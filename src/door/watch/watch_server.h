// The door's side of watching: the node's socket, the watchers attached to
// it, which of them steers, and the keys the steering one types.
//
// Steering: the first watcher to attach steers; another takes the keys over
// with a steer request, and when the steering watcher leaves, the one that
// has watched longest steers. Keys from a watcher that does not steer are
// dropped. Every watcher is told in its status whether it steers.
//
// With no watcher attached the server costs the door nothing but the
// listening socket in its poll set: nothing is encoded or sent.
#pragma once

#include <poll.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "door/watch/node_socket.h"
#include "door/watch/watch_protocol.h"
#include "door/watch/watcher_link.h"

namespace qd {

// Where the server finds what it shows: the sysop's view now, and the
// visit's status (node, player, where, minutes left, since; the server
// fills in the watchers and the steering).
struct WatchSources {
  std::function<WatchScreen()> screen;
  std::function<WatchStatus()> status;
};

// A watcher that has taken nothing of what waits for it for this long is
// dropped.
inline constexpr double kWatcherStallSeconds = 120;
// Watchers beyond this many are closed as they connect.
inline constexpr int kMaxWatchers = 8;
// A connection that has not said its hello this long after it was taken is
// closed, so that connections that never speak cannot hold every place.
// WATCH and NODES say theirs as soon as they connect.
inline constexpr double kHelloSeconds = 5;

class WatchServer {
 public:
  WatchServer(std::unique_ptr<NodeSocket> socket, WatchSources sources);
  ~WatchServer();

  // Adds the descriptors to wait on: the listening socket, and each watcher
  // for input and, while output waits for it, for room to write.
  void AddPollFds(std::vector<pollfd>* fds) const;
  // Acts on what poll found ready (`ready` may hold others' descriptors
  // too) and drops stalled watchers. Never waits. `now` is monotonic.
  void Service(const std::vector<pollfd>& ready, double now);
  // Seconds until a stalled watcher or a connection that has not said its
  // hello is to be dropped; kNoDeadline when there is neither.
  double SecondsToNextDeadline(double now) const;

  // Nothing for Service to do: no connection, and none arriving in `ready`.
  bool Quiet(const std::vector<pollfd>& ready) const;
  // Any connection at all (watchers, a NODES asking, one not yet greeted).
  bool HasWatchers() const { return !peers_.empty(); }
  // Watchers that get the screen.
  int Watching() const;

  // The view or the status has changed: the watchers get it (nothing
  // happens when nobody watches or nothing differs from what was sent).
  void PublishScreen(double now);
  void PublishStatus(double now);

  // The next key the steering watcher typed; "" when none waits.
  std::string TakeKey();

 private:
  enum class Stage { kGreeting, kWatching, kStatusOnly };
  struct Peer {
    std::unique_ptr<WatcherLink> link;
    double accepted = 0;  // monotonic
    Stage stage = Stage::kGreeting;
    bool dropped = false;
  };

  void AcceptWaiting(double now);
  void Attach(std::unique_ptr<WatcherLink> link, double now);
  // Acts on one message; false when the peer is to be dropped.
  bool Handle(Peer& peer, const WatchMessage& message, double now);
  void Send(Peer& peer, WatchKind kind, std::string message, double now);
  // Brings every watcher from last_screen_ to `screen`.
  void SendScreen(const WatchScreen& screen, double now);
  // `status` with the watchers and the steering as this peer sees them.
  void SendStatus(Peer& peer, WatchStatus status, double now);
  void SendStatusToAll(const WatchStatus& status, double now);
  void DropMarked(double now);

  std::unique_ptr<NodeSocket> socket_;
  WatchSources sources_;
  std::vector<Peer> peers_;    // in the order they attached
  const WatcherLink* steering_ = nullptr;
  // The screen every watcher has been sent, whole or as its changes.
  WatchScreen last_screen_;
  WatchStatus last_status_;
  std::deque<std::string> keys_;
};

}  // namespace qd
