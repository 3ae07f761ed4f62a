#include "door/line/fd_line.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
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

// Whether a descriptor found with `flags_found` blocks: the door makes it
// non-blocking for the visit and puts the flags back at the close.
bool FoundBlocking(int flags_found) { return flags_found >= 0 && !(flags_found & O_NONBLOCK); }

void SetNonBlocking(int fd, int flags_found) {
  if (FoundBlocking(flags_found)) fcntl(fd, F_SETFL, flags_found | O_NONBLOCK);
}

void PutFlagsBack(int fd, int flags_found) {
  if (FoundBlocking(flags_found)) fcntl(fd, F_SETFL, flags_found);
}

}  // namespace

FdLine::FdLine(int in_fd, int out_fd) : in_fd_(in_fd), out_fd_(out_fd) {
  // Non-blocking for the whole visit, a read or a write costs one call.
  // The descriptors are the BBS's, which waits meanwhile: their flags as
  // found are kept (both before either changes, as standard input and
  // output are often one open file) and put back at the close.
  in_flags_found_ = fcntl(in_fd_, F_GETFL);
  out_flags_found_ = out_fd_ == in_fd_ ? -1 : fcntl(out_fd_, F_GETFL);
  SetNonBlocking(in_fd_, in_flags_found_);
  SetNonBlocking(out_fd_, out_flags_found_);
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

void FdLine::InputMayWait(bool may) {
  told_ = true;
  may_read_ = may;
}

void FdLine::Fill() {
  if (closed_ || lost_ || !may_read_) return;
  const bool drained = ReadWhatArrived();
  // What the wait found has been read: the next bytes wake the next wait.
  // A line whose wait says nothing looks again at every call.
  if (drained && told_) may_read_ = false;
}

bool FdLine::ReadWhatArrived() {
  // The bytes already taken make room, so that the buffer stays bounded
  // while some are still waiting.
  buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(next_));
  next_ = 0;
  while (buffer_.size() < kMaxBuffered) {
    unsigned char chunk[512];
    const std::size_t room = std::min(kMaxBuffered - buffer_.size(), sizeof chunk);
    const ssize_t n = read(in_fd_, chunk, room);
    if (n > 0) {
      buffer_.insert(buffer_.end(), chunk, chunk + n);
      // Less than asked for: that was all there was.
      if (static_cast<std::size_t>(n) < room) return true;
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
    Lose();  // end of file, or EIO from a hung-up terminal
    return true;
  }
  return false;  // the buffer is full: more may wait
}

bool FdLine::CharWaiting() {
  if (InputHeld()) return false;
  if (next_ == buffer_.size()) Fill();
  return next_ < buffer_.size();
}

int FdLine::ReadChar() {
  if (!CharWaiting()) return -1;
  const int c = buffer_[next_++];
  if (next_ == buffer_.size()) {
    buffer_.clear();
    next_ = 0;
  }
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
    ssize_t n = write(out_fd_, queued_.data() + done, queued_.size() - done);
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
  PutFlagsBack(in_fd_, in_flags_found_);
  PutFlagsBack(out_fd_, out_flags_found_);
  Release(lost_);
  closed_ = true;
}

int FdLine::PollFd() const { return closed_ || lost_ || InputHeld() ? -1 : in_fd_; }

int FdLine::OutputPollFd() const { return closed_ || lost_ || queued_.empty() ? -1 : out_fd_; }

void FdLine::Abandon() { Lose(); }

}  // namespace qd
