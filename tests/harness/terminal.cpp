// One connection the harness holds the far end of: reading, sending, waiting.
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "harness/harness.h"

namespace qd::test {
namespace {

using SteadyClock = std::chrono::steady_clock;

// Indexed by the Key's numeric value, so the names must stay in the same order as those values.
// The array is used only for failure messages.
const char* KeyName(Key key) {
  static const char* const kNames[] = {
      "Enter", "Escape", "Tab",    "Backspace", "Up",     "Down", "Left",
      "Right", "Home",   "End",    "PageUp",    "PageDown", "Insert", "Delete",
      "F1",    "F2",     "F3",     "F4",        "F5",     "F6",   "F7",
      "F8",    "F9",     "F10",
  };
  return kNames[static_cast<int>(key)];
}

// Describe shows only the last 400 bytes received and the last 2000 bytes of standard error.
constexpr size_t kTailShown = 400;   // last bytes received, in failure messages
constexpr size_t kErrorsShown = 2000;

}  // namespace

Terminal::Terminal(Session* session, int fd, Charset charset, std::string term)
    : session_(session),
      fd_(fd),
      last_arrival_(SteadyClock::now()),
      term_(std::move(term)),
      screen_(charset) {
  // Answers to queries (cursor position report, device attributes) go back
  // to the program, as a real terminal's would. They are a few bytes, written
  // at once: Send() could poll and so re-enter the decoding under way.
  screen_.SetReply([this](std::string_view reply) {
    // Replies are dropped while answering_ is off or the connection is closed. A short write is
    // reported rather than retried.
    if (closed() || !answering_) return;
    ssize_t n = is_socket_ ? send(fd_, reply.data(), reply.size(), MSG_NOSIGNAL)
                           : write(fd_, reply.data(), reply.size());
    if (n != static_cast<ssize_t>(reply.size())) {
      ADD_FAILURE() << "the terminal's answer \"" << Printable(reply) << "\" was not sent";
    }
  });
}

// Closes the harness end and any device side still held.
Terminal::~Terminal() {
  if (fd_ >= 0) close(fd_);
  ReleaseDevice();
}

void Terminal::ReleaseDevice() {
  if (keep_fd_ >= 0) close(keep_fd_);
  keep_fd_ = -1;
}

// Called by Pump when the descriptor is readable. A listener first accepts one connection and
// swaps it in for the listening socket. It then reads until EAGAIN or end of stream, adding each
// chunk to received_, updating last_arrival_ and feeding the screen.
void Terminal::Receive() {
  if (listening_) {
    const int connection = accept4(fd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    // A failed accept, such as EAGAIN, leaves the listener in place to be polled again.
    if (connection < 0) return;
    close(fd_);
    fd_ = connection;
    listening_ = false;
    is_socket_ = true;
    last_arrival_ = SteadyClock::now();
  }
  char buf[4096];
  while (fd_ >= 0 && !eof_) {
    ssize_t n = read(fd_, buf, sizeof buf);
    if (n > 0) {
      std::string_view bytes(buf, static_cast<size_t>(n));
      received_ += bytes;
      last_arrival_ = SteadyClock::now();
      screen_.Feed(bytes);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && errno == EAGAIN) {
      return;
    } else {
      eof_ = true;  // end of stream, or EIO once a pty's device side is closed
    }
  }
}

// Writes every byte or records a failure. While the program's input is full, it pumps in steps of
// at most 50 ms until kWait runs out, so the program's own output keeps draining and it is not
// left blocked writing.
void Terminal::Send(std::string_view bytes) {
  if (closed()) {
    ADD_FAILURE() << "sending \"" << Printable(bytes) << "\" to a closed connection\n"
                  << Describe();
    return;
  }
  auto deadline = SteadyClock::now() + kWait;
  while (!bytes.empty()) {
    // MSG_NOSIGNAL turns a closed peer into an EPIPE error instead of a SIGPIPE that would end the
    // test process.
    ssize_t n = is_socket_ ? send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL)
                           : write(fd_, bytes.data(), bytes.size());
    if (n >= 0) {
      bytes.remove_prefix(static_cast<size_t>(n));
    } else if (errno == EINTR) {
      continue;
    } else if (errno == EAGAIN && SteadyClock::now() < deadline) {
      // The program is not reading: keep taking its output while waiting.
      session_->Pump(std::min(deadline, SteadyClock::now() + Duration(50)));
    } else {
      ADD_FAILURE() << "sending failed (" << (errno == EAGAIN ? "not read" : strerror(errno))
                    << ") with \"" << Printable(bytes) << "\" unsent\n"
                    << Describe();
      return;
    }
  }
}

void Terminal::SendKey(Key key) {
  std::string bytes = KeyBytes(key, term_);
  // An empty sequence means this terminal type has no bytes for the key.
  if (bytes.empty()) {
    ADD_FAILURE() << "terminal type " << term_ << " has no key " << KeyName(key);
    return;
  }
  Send(bytes);
}

testing::AssertionResult Terminal::WaitForText(std::string_view utf8, Duration timeout) {
  return session_->WaitUntil([&] { return screen_.Contains(utf8); },
                             "text \"" + std::string(utf8) + "\" on the screen", timeout, *this);
}

testing::AssertionResult Terminal::WaitForScreen(
    const std::function<bool(const Screen&)>& done, std::string_view what, Duration timeout) {
  return session_->WaitUntil([&] { return done(screen_); }, what, timeout, *this);
}

// from is an offset into received_, for example its size taken before sending, so only bytes after
// it count. A from beyond the end simply does not match yet.
testing::AssertionResult Terminal::WaitForBytes(std::string_view bytes, size_t from,
                                                Duration timeout) {
  return session_->WaitUntil(
      [&] {
        return from <= received_.size() && received_.find(bytes, from) != std::string::npos;
      },
      "bytes \"" + Printable(bytes) + "\"", timeout, *this);
}

// Counts bytes the program has not yet read by opening the device side itself and asking with
// TIOCINQ, pumping about 1 ms at a time. If the ioctl fails, the loop stops with the last count it
// read.
testing::AssertionResult Terminal::WaitForInputQueued(size_t count, Duration timeout) {
  if (device_.empty()) return testing::AssertionFailure() << "no pseudo-terminal to look at";
  // The program's side, opened only to count what waits there.
  const int side = open(device_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (side < 0) return testing::AssertionFailure() << "open " << device_ << ": " << strerror(errno);
  const auto deadline = SteadyClock::now() + timeout;
  int queued = 0;
  while (ioctl(side, TIOCINQ, &queued) == 0 && static_cast<size_t>(queued) < count &&
         SteadyClock::now() < deadline) {
    session_->Pump(std::min(deadline, SteadyClock::now() + Duration(1)));
  }
  close(side);
  if (static_cast<size_t>(queued) >= count) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "waiting for " << count << " bytes in the program's input on " << device_
                                     << ": " << queued << " there after " << timeout.count() << " ms\n"
                                     << Describe();
}

// Succeeds once no bytes have arrived for the span `quiet`, counted from the later of the last
// arrival and the call itself, or once Pump reports that nothing more can arrive. For example,
// with quiet at 100 ms and the last byte 30 ms before the call, quiet_until is start + 100 rather
// than start + 70.
testing::AssertionResult Terminal::WaitForQuiet(Duration quiet, Duration timeout) {
  auto start = SteadyClock::now();
  auto deadline = start + timeout;
  for (;;) {
    auto quiet_until = std::max(last_arrival_, start) + quiet;
    auto now = SteadyClock::now();
    if (now >= quiet_until) return testing::AssertionSuccess();
    if (now >= deadline) break;
    if (session_->Pump(std::min(quiet_until, deadline)) == Session::Pumped::kFinished) {
      return testing::AssertionSuccess();
    }
  }
  return testing::AssertionFailure()
         << "output did not pause for " << quiet.count() << " ms within " << timeout.count()
         << " ms\n"
         << Describe();
}

// Closes the harness end and any device side still held, so the program sees the connection end.
void Terminal::HangUp() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  ReleaseDevice();
}

std::string Terminal::Describe() const {
  std::string out = screen_.Dump();
  size_t start = received_.size() > kTailShown ? received_.size() - kTailShown : 0;
  out += "last bytes received (" + std::to_string(received_.size()) + " in all): \"" +
         Printable(std::string_view(received_).substr(start)) + "\"\n";
  out += "program: " + session_->State() + "\n";
  const std::string& errors = session_->errors();
  if (!errors.empty()) {
    size_t from = errors.size() > kErrorsShown ? errors.size() - kErrorsShown : 0;
    out += "standard error:\n" + errors.substr(from) + "\n";
  }
  return out;
}

}  // namespace qd::test
