#include "door/watch/node_socket.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "common/file_names.h"
#include "common/file_system.h"
#include "common/files.h"
#include "door/error_log.h"

namespace qd {
namespace {

// Connections waiting to be taken; a few sysops at most.
constexpr int kBacklog = 8;
// A refused user is noted at most once in this many seconds.
constexpr double kRefusalNoteSeconds = 60;
constexpr char kWhoMayWatch[] = "only the door's own user and root may watch";

sockaddr_un AddressOf(const std::string& name) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, name.c_str(), sizeof address.sun_path - 1);
  return address;
}

std::string Reason(const std::string& what, int err) { return what + ": " + std::strerror(err); }

// Opens and locks the node's lock file. The file may be removed by the door
// that held it between our open and our lock: then the lock is on a file
// nobody else will find, and the open is made again.
int LockNode(int node, std::string* why) {
  const std::string name = WatchLockName(node);
  for (int attempt = 0; attempt < 5; ++attempt) {
    const int fd = TheFileSystem().Open(name, O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, kGameFileMode);
    if (fd < 0) {
      *why = Reason("cannot make " + name, errno);
      return -1;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
      const int err = errno;
      close(fd);
      *why = err == EWOULDBLOCK ? "node " + std::to_string(node) + " is held by another running door"
                                : Reason("cannot lock " + name, err);
      return -1;
    }
    struct stat held, named;
    if (fstat(fd, &held) == 0 && stat(name.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
        held.st_ino == named.st_ino)
      return fd;
    close(fd);
  }
  *why = "cannot lock " + name + ": it keeps being replaced";
  return -1;
}

// Whether a door answers on the socket `name`.
bool SomeoneListens(const std::string& name) {
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return false;
  const sockaddr_un address = AddressOf(name);
  const int rc = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
  const bool answered = rc == 0 || errno == EAGAIN;
  close(fd);
  return answered;
}

// Makes and binds the listening socket under `name`, mode 0600 from birth.
int Listen(const std::string& name, std::string* why) {
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) {
    *why = Reason("cannot make a socket", errno);
    return -1;
  }
  const sockaddr_un address = AddressOf(name);
  // The door is single-threaded: the umask changes for this bind alone.
  const mode_t mask = umask(0177);
  const int bound = bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
  const int err = errno;
  umask(mask);
  if (bound != 0 || listen(fd, kBacklog) != 0) {
    *why = Reason("cannot make " + name, bound != 0 ? err : errno);
    close(fd);
    if (bound == 0) TheFileSystem().Delete(name);
    return -1;
  }
  return fd;
}

}  // namespace

bool MayWatch(uid_t peer) { return peer == geteuid() || peer == 0; }

std::unique_ptr<NodeSocket> NodeSocket::Open(int node, std::string* why) {
  const int lock_fd = LockNode(node, why);
  if (lock_fd < 0) return nullptr;
  const std::string name = WatchSocketName(node);
  // The lock is ours, so a socket of this name was left by a door that was
  // killed. A door that still answers there (its lock file removed by hand)
  // keeps its socket.
  if (SomeoneListens(name)) {
    *why = "a running door answers on " + name;
    close(lock_fd);
    return nullptr;
  }
  if (TheFileSystem().Delete(name) != 0 && errno != ENOENT) {
    *why = Reason("cannot replace " + name, errno);
    close(lock_fd);
    return nullptr;
  }
  const int listen_fd = Listen(name, why);
  if (listen_fd < 0) {
    TheFileSystem().Delete(WatchLockName(node));
    close(lock_fd);
    return nullptr;
  }
  return std::unique_ptr<NodeSocket>(new NodeSocket(node, lock_fd, listen_fd));
}

NodeSocket::~NodeSocket() {
  for (const auto& [uid, refused] : refusals_)
    if (refused.unnoted > 0)
      AppendErrorLog(ErrorLogEntry("WARNING", "node " + std::to_string(node_) + " refused " +
                                                  std::to_string(refused.unnoted) + " more connections of user " +
                                                  std::to_string(uid) + " after its last note: " + kWhoMayWatch));
  close(listen_fd_);
  TheFileSystem().Delete(WatchSocketName(node_));
  // The lock file goes while it is still held; a door that opened it
  // meanwhile sees that it was removed and makes a new one.
  TheFileSystem().Delete(WatchLockName(node_));
  close(lock_fd_);
}

NodeSocket::Arrival NodeSocket::Accept(int* fd, double now) {
  int peer;
  do {
    peer = accept4(listen_fd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
  } while (peer < 0 && errno == EINTR);
  if (peer < 0) return Arrival::kNone;
  ucred cred{};
  cred.uid = static_cast<uid_t>(-1);
  socklen_t length = sizeof cred;
  if (getsockopt(peer, SOL_SOCKET, SO_PEERCRED, &cred, &length) != 0 || !MayWatch(cred.uid)) {
    // Noted before the peer is closed, so the note is there when it learns.
    NoteRefusal(cred.uid, cred.pid, now);
    close(peer);
    return Arrival::kRefused;
  }
  *fd = peer;
  return Arrival::kAccepted;
}

void NodeSocket::NoteRefusal(uid_t uid, pid_t pid, double now) {
  const auto known = refusals_.find(uid);
  if (known != refusals_.end() && now - known->second.noted_at < kRefusalNoteSeconds) {
    ++known->second.unnoted;
    return;
  }
  const long before = known == refusals_.end() ? 0 : known->second.unnoted;
  std::string note = "node " + std::to_string(node_) + " refused a watcher of user " + std::to_string(uid) +
                     " (process " + std::to_string(pid) + ")";
  if (before > 0) note += " and " + std::to_string(before) + " connections of that user since its last note";
  AppendErrorLog(ErrorLogEntry("WARNING", note + ": " + kWhoMayWatch));
  refusals_[uid] = Refusals{now, 0};
}

NodeReach ReachNode(int node) {
  NodeReach reach;
  const std::string name = WatchSocketName(node);
  const std::string which = "node " + std::to_string(node);
  struct stat st;
  if (lstat(name.c_str(), &st) != 0) {
    reach.why = "no door is running on " + which + " in this directory";
    return reach;
  }
  reach.owner = st.st_uid;
  if (!S_ISSOCK(st.st_mode)) {
    reach.outcome = NodeReach::kUnreachable;
    reach.why = name + " is not a socket";
    return reach;
  }
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) {
    reach.outcome = NodeReach::kUnreachable;
    reach.why = Reason("cannot make a socket", errno);
    return reach;
  }
  const sockaddr_un address = AddressOf(name);
  // Not waiting: a socket whose queue is full would hold a blocking connect.
  if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    const int err = errno;
    close(fd);
    if (err == ENOENT || err == ECONNREFUSED) {
      reach.why = "no door is running on " + which + " in this directory";
    } else if (err == EACCES || err == EPERM) {
      reach.outcome = NodeReach::kOtherUser;
      reach.why = which + " belongs to another user: only the door's own user and root may watch it (it runs as user " +
                  UserNameOf(st.st_uid) + ")";
    } else {
      reach.outcome = NodeReach::kUnreachable;
      reach.why = err == EAGAIN ? which + " takes no more connections now" : Reason("cannot reach " + which, err);
    }
    return reach;
  }
  ucred cred{};
  cred.uid = static_cast<uid_t>(-1);
  socklen_t length = sizeof cred;
  if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &length) != 0 || (cred.uid != st.st_uid && cred.uid != 0)) {
    close(fd);
    reach.outcome = NodeReach::kUntrusted;
    reach.why = which + "'s socket is user " + UserNameOf(st.st_uid) + "'s, but a process of user " +
                UserNameOf(cred.uid) + " answers on it: not trusted";
    return reach;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  reach.outcome = NodeReach::kConnected;
  reach.fd = fd;
  return reach;
}

int ConnectToNode(int node, std::string* why) {
  NodeReach reach = ReachNode(node);
  if (reach.fd < 0) *why = reach.why;
  return reach.fd;
}

std::string UserNameOf(uid_t uid) {
  if (uid == static_cast<uid_t>(-1)) return "?";
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr)
    return found->pw_name;
  return std::to_string(uid);
}

bool SendToDoor(int fd, const std::string& bytes) {
  for (std::size_t done = 0; done < bytes.size();) {
    const ssize_t n = send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace qd
