#include "door/line/fd_line.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>

#include "door/line/hang_up.h"

namespace qd {
namespace {

// A caller who floods the line is held back by the kernel's buffers and
// flow control rather than by the door's memory.
constexpr std::size_t kMaxBuffered = 4096;
// Queued output beyond this goes out at once, without waiting for a flush.
constexpr std::size_t kMaxQueued = 4096;
// How long a send waits for room before it looks at the signals again.
constexpr int kSendWaitMs = 250;

bool ModemBits(int fd, int* bits) { return ioctl(fd, TIOCMGET, bits) == 0; }

}  // namespace

FdLine::FdLine(int in_fd, int out_fd) : in_fd_(in_fd), out_fd_(out_fd) {
  int bits;
  // Only a real serial device answers; a pseudo-terminal, pipe or socket
  // has no carrier signal and counts on end of file and hang-up instead.
  has_dcd_ = ModemBits(in_fd_, &bits);
}

bool FdLine::DcdLow() const {
  int bits;
  return has_dcd_ && ModemBits(in_fd_, &bits) && !(bits & TIOCM_CAR);
}

bool FdLine::CarrierLost() {
  if (closed_) return false;
  if (!lost_ && (HangUpSignalled() || DcdLow())) lost_ = true;
  Fill();
  return lost_;
}

void FdLine::Fill() {
  if (closed_ || lost_) return;
  while (buffer_.size() < kMaxBuffered) {
    pollfd p{in_fd_, POLLIN, 0};
    int ready = poll(&p, 1, 0);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return;
    if (p.revents & POLLIN) {
      unsigned char chunk[512];
      std::size_t room = kMaxBuffered - buffer_.size();
      ssize_t n = read(in_fd_, chunk, room < sizeof chunk ? room : sizeof chunk);
      if (n > 0) {
        std::string got = Incoming(std::string(reinterpret_cast<char*>(chunk), static_cast<std::size_t>(n)));
        buffer_.insert(buffer_.end(), got.begin(), got.end());
        continue;
      }
      if (n < 0 && (errno == EINTR || errno == EAGAIN)) return;
      lost_ = true;  // end of file, or EIO from a hung-up terminal
      return;
    }
    // Hang-up or error with nothing left to read.
    if (p.revents & (POLLHUP | POLLERR | POLLNVAL)) lost_ = true;
    return;
  }
}

bool FdLine::CharWaiting() {
  if (buffer_.empty()) Fill();
  return !buffer_.empty();
}

int FdLine::ReadChar() {
  if (buffer_.empty()) Fill();
  if (buffer_.empty()) return -1;
  int c = buffer_.front();
  buffer_.pop_front();
  return c;
}

void FdLine::Send(const std::string& bytes) {
  if (closed_ || lost_) return;
  queued_ += Outgoing(bytes);
  if (queued_.size() >= kMaxQueued) Flush();
}

void FdLine::Flush() {
  const std::string out = std::move(queued_);
  queued_.clear();
  if (closed_ || lost_) return;
  if (HangUpSignalled() || DcdLow()) {
    lost_ = true;
    return;
  }
  std::size_t done = 0;
  while (done < out.size()) {
    ssize_t n = write(out_fd_, out.data() + done, out.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (HangUpSignalled()) {
        lost_ = true;
        return;
      }
      if (errno != EINTR) {
        pollfd p{out_fd_, POLLOUT, 0};
        poll(&p, 1, kSendWaitMs);
      }
      continue;
    }
    lost_ = true;  // EPIPE, EIO, ECONNRESET: the caller is gone
    return;
  }
}

void FdLine::Close() {
  if (closed_) return;
  Flush();
  Release(lost_);
  closed_ = true;
}

int FdLine::PollFd() const { return closed_ || lost_ ? -1 : in_fd_; }

}  // namespace qd
