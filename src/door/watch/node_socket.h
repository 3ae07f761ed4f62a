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

#include <map>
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
  // watch is closed at once (kRefused); an accepted one comes back in
  // `fd`, non-blocking. `now` is monotonic seconds.
  //
  // Refusals are noted in QUORR-DR.ERR at most once a minute for each
  // user: a user who connects in a loop to a socket whose mode was
  // loosened cannot fill the disk. The note that ends a quiet minute
  // counts the refusals since the last one, and the count left over is
  // noted when the socket closes.
  Arrival Accept(int* fd, double now);

 private:
  NodeSocket(int node, int lock_fd, int listen_fd) : node_(node), lock_fd_(lock_fd), listen_fd_(listen_fd) {}

  void NoteRefusal(uid_t uid, pid_t pid, double now);

  // Refusals of one user since their last note.
  struct Refusals {
    double noted_at = 0;
    long unnoted = 0;
  };

  int node_;
  int lock_fd_;
  int listen_fd_;
  std::map<uid_t, Refusals> refusals_;
};

// How reaching a node's socket went.
struct NodeReach {
  enum Outcome {
    kConnected,    // `fd` is connected to a door whose user may be trusted
    kNobody,       // no socket, or nobody listens on it (a killed node's)
    kOtherUser,    // the socket is another user's and keeps this one out
    kUntrusted,    // the process answering is neither the socket's owner nor root
    kUnreachable,  // anything else: not a socket, no room for a connection
  };
  Outcome outcome = kNobody;
  int fd = -1;
  uid_t owner = 0;  // the socket file's owner, when there is a file
  std::string why;  // what went wrong, for all but kConnected
};

// Connects to node `node`'s socket in the working directory without ever
// waiting for the door, and checks who answers before anything it says is
// trusted: the socket file's owner (the user the door runs as) or root.
// The descriptor comes back blocking.
NodeReach ReachNode(int node);
// ReachNode for a caller that only needs the descriptor: -1 with the
// reason in `why` when there is none.
int ConnectToNode(int node, std::string* why);
// The name of user `uid`, or its number when it has none ("?" for none).
std::string UserNameOf(uid_t uid);
// Sends a watcher's message whole on a connection ConnectToNode made
// (a few bytes, which the socket takes at once); false when the door has
// gone.
bool SendToDoor(int fd, const std::string& bytes);

}  // namespace qd
