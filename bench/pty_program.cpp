/*
 * Runs a program on a pseudo-terminal for timing, and reads a process's kernel counters from
 * /proc. The constructor opens the master side, forks the child onto the slave end, and then makes
 * the master non-blocking. After that, Send writes keys, and WaitForOutput polls and reads,
 * appending every byte to received_ and stamping last_output_. WaitFor, WaitQuiet and Drain are
 * loops built on those reads. Reap collects the child and sets pid_ to -1, so the destructor and
 * any later Stop do nothing further; PtyEcho times one byte through cat in raw mode as a baseline.
 */
#include "pty_program.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace qd::bench {
namespace {

constexpr unsigned short kRows = 25;
constexpr unsigned short kCols = 80;

[[noreturn]] void Fail(const std::string& what) {
  // errno is read when the message is built, so it must still hold the failing call's error at the
  // throw.
  throw std::runtime_error(what + ": " + std::strerror(errno));
}

std::string ReadProcFile(pid_t pid, const char* name) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/" + name);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The number after "key" (followed by ':' and blanks) in a /proc text.
std::int64_t Field(const std::string& text, const std::string& key) {
  // A missing key yields 0. For "syscr: 120\n", the parse starts just past "syscr:", and strtoll
  // skips the blank and returns 120.
  std::size_t at = text.find(key + ":");
  if (at == std::string::npos) return 0;
  return std::strtoll(text.c_str() + at + key.size() + 1, nullptr, 10);
}

int PollMaster(int fd, int timeout_ms) {
  pollfd p{fd, POLLIN, 0};
  int n;
  // Interrupted polls are retried, so the result is >0 when ready, 0 on timeout, or -1 on another
  // error.
  do n = poll(&p, 1, timeout_ms); while (n < 0 && errno == EINTR);
  return n;
}

}  // namespace

double Seconds(SteadyClock::duration d) { return std::chrono::duration<double>(d).count(); }

ProcessCounters CountersOf(pid_t pid) {
  ProcessCounters c;
  // The first field of schedstat is nanoseconds spent on a CPU; strtoll stops at the space after
  // it.
  c.cpu_ns = std::strtoll(ReadProcFile(pid, "schedstat").c_str(), nullptr, 10);
  const std::string io = ReadProcFile(pid, "io");
  c.read_calls = Field(io, "syscr");
  c.write_calls = Field(io, "syscw");
  c.bytes_written = Field(io, "wchar");
  const std::string status = ReadProcFile(pid, "status");
  c.resident_kb = Field(status, "VmRSS");
  c.peak_kb = Field(status, "VmHWM");
  c.wakeups = Field(status, "voluntary_ctxt_switches");
  return c;
}

PtyProgram::PtyProgram(const Launch& launch) {
  master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  char name[128] = {};
  if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0 || ptsname_r(master_, name, sizeof name) != 0)
    Fail("pseudo-terminal");
  int device = open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (device < 0) Fail(name);
  winsize size{kRows, kCols, 0, 0};
  // The window size is set before fork, so the child sees 80 columns by 25 rows from its first
  // instruction.
  ioctl(master_, TIOCSWINSZ, &size);
  int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
  // Everything the child needs is built before fork(): it only makes system calls.
  std::vector<char*> argv, envp;
  for (const std::string& a : launch.argv) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  for (const std::string& e : launch.env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);

  started_ = SteadyClock::now();
  pid_ = fork();
  if (pid_ < 0) Fail("fork");
  if (pid_ == 0) {
    // setsid leaves the bench's session so that TIOCSCTTY can make the pseudo-terminal the child's
    // controlling terminal. Exit 126 marks a setup failure and 127 a failed execve.
    if (setsid() < 0 || ioctl(device, TIOCSCTTY, 0) < 0) _exit(126);
    if (dup2(device, 0) < 0 || dup2(device, 1) < 0 || dup2(null, 2) < 0) _exit(126);
    if (!launch.dir.empty() && chdir(launch.dir.c_str()) != 0) _exit(126);
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  close(device);
  close(null);
  // With the master non-blocking, ReadAvailable's loop ends when nothing is waiting instead of
  // hanging.
  fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
}

PtyProgram::~PtyProgram() {
  if (pid_ > 0) Reap(true);
  if (master_ >= 0) close(master_);
}

void PtyProgram::Send(std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    // EAGAIN means the terminal buffer is full, and the loop retries until there is room.
    ssize_t n = write(master_, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n < 0 && errno != EINTR && errno != EAGAIN) {
      Fail("write to the program");
    }
  }
}

void PtyProgram::Signal(int signal) {
  if (pid_ > 0) kill(pid_, signal);
}

void PtyProgram::ReadAvailable() {
  char chunk[4096];
  for (;;) {
    // Reads until read returns 0 or -1: EAGAIN when empty, EIO once the child side is closed.
    ssize_t n = read(master_, chunk, sizeof chunk);
    if (n > 0) {
      received_.append(chunk, static_cast<std::size_t>(n));
      continue;
    }
    return;  // nothing more now, or the program's end (EIO)
  }
}

void PtyProgram::Drain() {
  while (PollMaster(master_, 0) > 0) {
    std::size_t before = received_.size();
    ReadAvailable();
    // poll reported the descriptor ready but nothing came: that is a hang-up, and returning stops
    // a busy loop.
    if (received_.size() == before) return;
  }
}

std::optional<TimePoint> PtyProgram::WaitForOutput(Millis timeout) {
  const TimePoint deadline = SteadyClock::now() + timeout;
  for (;;) {
    auto left = std::chrono::duration_cast<Millis>(deadline - SteadyClock::now()).count();
    if (left < 0) return std::nullopt;
    // The +1 keeps a sub-millisecond remainder from becoming poll(0): with left at 0 it still
    // waits 1 ms.
    int n = PollMaster(master_, static_cast<int>(left) + 1);
    const TimePoint now = SteadyClock::now();
    if (n <= 0) continue;
    std::size_t before = received_.size();
    ReadAvailable();
    // now is taken before the read, so the cost of reading is not in the timestamp.
    if (received_.size() > before) return last_output_ = now;
    return std::nullopt;  // hang-up: the program has gone
  }
}

bool PtyProgram::WaitFor(std::string_view bytes, std::size_t from, Millis timeout) {
  const TimePoint deadline = SteadyClock::now() + timeout;
  // A from past the end of received_ keeps waiting until more bytes arrive.
  while (received_.size() < from || received_.find(bytes, from) == std::string::npos) {
    auto left = std::chrono::duration_cast<Millis>(deadline - SteadyClock::now());
    if (left.count() < 0 || !WaitForOutput(left)) return false;
  }
  return true;
}

void PtyProgram::WaitQuiet(Millis quiet, Millis timeout) {
  const TimePoint deadline = SteadyClock::now() + timeout;
  // Stops after a full quiet period with no output, or at the deadline; the last wait can overrun
  // the deadline by up to quiet.
  while (SteadyClock::now() < deadline && WaitForOutput(quiet)) {
  }
}

rusage PtyProgram::Reap(bool kill_first) {
  rusage usage{};
  if (pid_ <= 0) return usage;
  if (kill_first) kill(pid_, SIGKILL);
  int status = 0;
  // wait4 reaps the child and fills its resource usage.
  while (wait4(pid_, &status, 0, &usage) < 0 && errno == EINTR) {
  }
  pid_ = -1;
  return usage;
}

rusage PtyProgram::Stop() { return Reap(true); }
rusage PtyProgram::WaitExit() { return Reap(false); }

PtyEcho::PtyEcho()
    : cat_(Launch{.argv = {"/bin/sh", "-c", "stty raw -echo && printf ready && exec cat"}, .dir = "", .env = {"PATH=/usr/bin:/bin"}}) {
  if (!cat_.WaitFor("ready", 0, Millis(10000))) throw std::runtime_error("no echo program on the pseudo-terminal");
}

double PtyEcho::RoundTrip() {
  // Bytes still waiting are drained first so they are not taken for the echo.
  cat_.Drain();
  const TimePoint sent = SteadyClock::now();
  cat_.Send("8");
  std::optional<TimePoint> back = cat_.WaitForOutput(Millis(5000));
  if (!back) throw std::runtime_error("no echo from cat");
  return Seconds(*back - sent);
}

}  // namespace qd::bench
