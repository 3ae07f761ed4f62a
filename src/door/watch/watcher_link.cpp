#include "door/watch/watcher_link.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace qd {
namespace {

// A small send buffer keeps a slow watcher close to the present: what the
// kernel holds for it is a few screens, the rest is coalesced here.
constexpr int kSendBuffer = 16 * 1024;
constexpr std::size_t kReadChunk = 4096;
// Reads per call: a watcher that types without end cannot hold the door.
constexpr int kReadsPerCall = 4;

}  // namespace

WatcherLink::WatcherLink(int fd) : fd_(fd) {
  fcntl(fd_, F_SETFL, fcntl(fd_, F_GETFL) | O_NONBLOCK);
  setsockopt(fd_, SOL_SOCKET, SO_SNDBUF, &kSendBuffer, sizeof kSendBuffer);
}

WatcherLink::~WatcherLink() { close(fd_); }

void WatcherLink::Queue(WatchKind kind, std::string message, double now) {
  if (!Behind()) stalled_since_ = now;
  auto same = std::find_if(waiting_.begin(), waiting_.end(), [&](const auto& m) { return m.first == kind; });
  if (same != waiting_.end())
    same->second = std::move(message);
  else
    waiting_.emplace_back(kind, std::move(message));
}

bool WatcherLink::Write(double now) {
  while (Behind()) {
    if (sending_.empty()) {
      sending_ = std::move(waiting_.front().second);
      waiting_.erase(waiting_.begin());
      sent_ = 0;
    }
    const ssize_t n = send(fd_, sending_.data() + sent_, sending_.size() - sent_, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno == EAGAIN || errno == EWOULDBLOCK;
    }
    stalled_since_ = now;
    sent_ += static_cast<std::size_t>(n);
    if (sent_ == sending_.size()) {
      sending_.clear();
      sent_ = 0;
    }
  }
  return true;
}

bool WatcherLink::Read(std::vector<WatchMessage>* messages) {
  char buffer[kReadChunk];
  for (int i = 0; i < kReadsPerCall; ++i) {
    const ssize_t n = recv(fd_, buffer, sizeof buffer, MSG_DONTWAIT);
    if (n == 0) return false;
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno == EAGAIN || errno == EWOULDBLOCK;
    }
    reader_.Add(std::string_view(buffer, static_cast<std::size_t>(n)));
    for (WatchMessage m; reader_.Next(&m);) messages->push_back(std::move(m));
    if (reader_.failed()) return false;
  }
  return true;
}

}  // namespace qd
