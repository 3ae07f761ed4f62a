// A running node's watch socket: the Unix-domain stream socket in the game
// directory through which the sysop's WATCH and NODES reach the door.
//
// The socket is made with owner-only access (mode 0600, set by the umask at
// bind, so there is no moment when another user could connect) under a
// relative name, so a long game-directory path cannot exceed the 108 bytes
// a socket address holds. A lock file beside it (a file of the game's own,
// common/files.h) says which door owns the node: the lock dies with its
// process, so a socket left by a killed node is known as stale and
// replaced, while a live door's socket is never taken. Both files are
// removed when the door ends normally.
#pragma once

#include <sys/types.h>

#include <memory>
#include <string>

namespace qd {

// Only the door's own user and root may watch a node.
bool MayWatch(uid_t peer);

class NodeSocket {
 public:
  // Takes node `node`'s socket in the working directory. Returns nullptr
  // when it cannot, with the reason in `why`: another running door holds
  // the node, or the directory does not take the files.
  static std::unique_ptr<NodeSocket> Open(int node, std::string* why);
  ~NodeSocket();
  NodeSocket(const NodeSocket&) = delete;
  NodeSocket& operator=(const NodeSocket&) = delete;

  int node() const { return node_; }
  // The listening descriptor, to poll for connections (never waits).
  int fd() const { return listen_fd_; }

  enum class Arrival { kNone, kAccepted, kRefused };
  // Takes one waiting connection without waiting. A peer that may not
  // watch is closed at once and noted in QUORR-DR.ERR (kRefused); an
  // accepted one comes back in `fd`, non-blocking.
  Arrival Accept(int* fd);

 private:
  NodeSocket(int node, int lock_fd, int listen_fd) : node_(node), lock_fd_(lock_fd), listen_fd_(listen_fd) {}

  int node_;
  int lock_fd_;
  int listen_fd_;
};

// Connects to node `node`'s socket in the working directory. Returns the
// descriptor, or -1 with the reason in `why` (no such node running here,
// a socket of another user).
int ConnectToNode(int node, std::string* why);
// Sends a watcher's message whole on a connection ConnectToNode made
// (a few bytes, which the socket takes at once); false when the door has
// gone.
bool SendToDoor(int fd, const std::string& bytes);

}  // namespace qd
