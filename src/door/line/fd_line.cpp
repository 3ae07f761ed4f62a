#include "door/line/fd_line.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

#include "door/end_signals.h"

namespace qd {
namespace {

// A caller who floods the line is held back by the kernel's buffers and
// flow control rather than by the door's memory.
constexpr std::size_t kMaxBuffered = 4096;
// Queued output beyond this goes out at once, without waiting for a flush.
constexpr std::size_t kFlushAt = 4096;
// Beyond this much unsent output the caller's keys wait in the kernel: each
// key may bring a screen, and a caller who does not read would make the
// queue grow for as long as the keys come.
constexpr std::size_t kMaxUnsent = 64 * 1024;
// The close waits for the caller to take what is queued: a quarter second
// at a time, at most 40 such waits in a row without progress and 240 in all.
constexpr int kCloseWaitMs = 250;
constexpr int kCloseWaitsWithoutProgress = 40;
constexpr int kCloseWaits = 240;

bool ModemBits(int fd, int* bits) { return ioctl(fd, TIOCMGET, bits) == 0; }

// Writes what `fd` takes now. The descriptor is the BBS's too, so it is
// non-blocking only for the length of the write.
ssize_t WriteNow(int fd, const char* data, std::size_t n) {
  const int flags = fcntl(fd, F_GETFL);
  const bool toggle = flags >= 0 && !(flags & O_NONBLOCK);
  if (toggle) fcntl(fd, F_SETFL, flags | O_NONBLOCK);
  const ssize_t written = write(fd, data, n);
  const int err = errno;
  if (toggle) fcntl(fd, F_SETFL, flags);
  errno = err;
  return written;
}

}  // namespace

FdLine::FdLine(int in_fd, int out_fd) : in_fd_(in_fd), out_fd_(out_fd) {
  int bits;
  // Only a real serial device answers; a pseudo-terminal, pipe or socket
  // has no carrier signal and counts on end of file and hang-up instead.
  has_dcd_ = ModemBits(in_fd_, &bits);
  // With modem control on, the kernel hangs the device up when DCD drops,
  // which poll() reports; with it off (CLOCAL) only a look at DCD tells.
  termios settings;
  dcd_unreported_ = has_dcd_ && tcgetattr(in_fd_, &settings) == 0 && (settings.c_cflag & CLOCAL) != 0;
}

bool FdLine::DcdLow() const {
  int bits;
  return has_dcd_ && ModemBits(in_fd_, &bits) && !(bits & TIOCM_CAR);
}

bool FdLine::InputHeld() const { return queued_.size() > kMaxUnsent; }

void FdLine::Lose() {
  lost_ = true;
  queued_.clear();
}

bool FdLine::CarrierLost() {
  if (closed_) return false;
  if (!lost_ && (HangUpSignalled() || DcdLow())) Lose();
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
        buffer_.insert(buffer_.end(), chunk, chunk + n);
        continue;
      }
      if (n < 0 && (errno == EINTR || errno == EAGAIN)) return;
      Lose();  // end of file, or EIO from a hung-up terminal
      return;
    }
    // Hang-up or error with nothing left to read.
    if (p.revents & (POLLHUP | POLLERR | POLLNVAL)) Lose();
    return;
  }
}

bool FdLine::CharWaiting() {
  if (InputHeld()) return false;
  if (buffer_.empty()) Fill();
  return !buffer_.empty();
}

int FdLine::ReadChar() {
  if (!CharWaiting()) return -1;
  int c = buffer_.front();
  buffer_.pop_front();
  return c;
}

void FdLine::Send(const std::string& bytes) {
  if (closed_ || lost_) return;
  queued_ += bytes;
  if (queued_.size() >= kFlushAt) Flush();
}

void FdLine::Flush() {
  if (closed_ || lost_ || queued_.empty()) return;
  if (HangUpSignalled() || DcdLow()) {
    Lose();
    return;
  }
  std::size_t done = 0;
  while (done < queued_.size()) {
    ssize_t n = WriteNow(out_fd_, queued_.data() + done, queued_.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;  // the caller takes no more now
    Lose();  // EPIPE, EIO, ECONNRESET: the caller is gone
    return;
  }
  queued_.erase(0, done);
  delivered_ += done;
}

void FdLine::Close() {
  if (closed_) return;
  Flush();
  for (int waits = 0, idle = 0; !lost_ && !queued_.empty(); ++waits) {
    if (waits == kCloseWaits || idle == kCloseWaitsWithoutProgress) {
      // The caller takes nothing: the terminal settings are given back at
      // once rather than after a drain that may never come.
      Lose();
      break;
    }
    const std::size_t before = queued_.size();
    pollfd p{out_fd_, POLLOUT, 0};
    poll(&p, 1, kCloseWaitMs);
    Flush();
    idle = queued_.size() < before ? 0 : idle + 1;
  }
  Release(lost_);
  closed_ = true;
}

int FdLine::PollFd() const { return closed_ || lost_ || InputHeld() ? -1 : in_fd_; }

int FdLine::OutputPollFd() const { return closed_ || lost_ || queued_.empty() ? -1 : out_fd_; }

void FdLine::Abandon() { Lose(); }

}  // namespace qd
