// The door's end of one watcher's connection: what it has sent that the
// watcher has not read yet, and what the watcher has said.
//
// The door never waits for a watcher. Writes take what the socket takes
// now; a message that does not fit waits for the next write. While a
// message waits, a newer one of the same kind (a screen, a status) takes
// its place, so a watcher that falls behind gets the newest screen when it
// reads again and the door holds at most one message of each kind for it.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "door/watch/watch_protocol.h"

namespace qd {

class WatcherLink {
 public:
  // Takes over `fd`, a connected stream socket, and makes it non-blocking.
  explicit WatcherLink(int fd);
  ~WatcherLink();
  WatcherLink(const WatcherLink&) = delete;
  WatcherLink& operator=(const WatcherLink&) = delete;

  int fd() const { return fd_; }

  // Queues a whole message (as encoded) of `kind`; a message of the same
  // kind that has not started to go out is replaced. `now` is monotonic
  // seconds.
  void Queue(WatchKind kind, std::string message, double now);
  // Sends what the socket takes now. False when the connection is broken.
  bool Write(double now);
  // Output waits for the watcher to read.
  bool Behind() const { return !sending_.empty() || !waiting_.empty(); }
  // Since when output has waited without the watcher taking a byte; only
  // meaningful while Behind().
  double StalledSince() const { return stalled_since_; }

  // Reads what has arrived into `messages`. False at the end of the stream,
  // on an error, or when the watcher breaks the protocol.
  bool Read(std::vector<WatchMessage>* messages);

 private:
  int fd_;
  std::string sending_;     // the message going out, from `sent_`
  std::size_t sent_ = 0;
  std::vector<std::pair<WatchKind, std::string>> waiting_;
  double stalled_since_ = 0;
  WatchReader reader_;
};

}  // namespace qd
