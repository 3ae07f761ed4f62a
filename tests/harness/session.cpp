// Starting the program under its pseudo-terminal, and the one poll() loop
// every wait runs.
#include <errno.h>
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <semaphore.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>

#include "door/line/caller_stream_log.h"
#include "harness/harness.h"

namespace qd::test {
namespace {

// libfaketime names its shared memory after the process and removes it at a
// normal exit only: what a program killed at the end of a test leaves, and
// what a later process of the same number would find and take for its own.
void RemoveFakeTimeMemory(pid_t pid) {
  // Both names carry the process number in decimal, e.g. pid 4242 gives /faketime_shm_4242 and
  // /faketime_sem_4242. Errors from the unlink calls are ignored, since a program that ended
  // normally has already removed both.
  const std::string id = std::to_string(pid);
  shm_unlink(("/faketime_shm_" + id).c_str());
  sem_unlink(("/faketime_sem_" + id).c_str());
}

using SteadyClock = std::chrono::steady_clock;
using Env = std::vector<std::pair<std::string, std::string>>;

// The default console size of 25 rows by 80 columns. The Session constructor resizes the decoded
// screen only when Options ask for a different size.
constexpr unsigned short kRows = 25;
constexpr unsigned short kCols = 80;
// Without a pidfd the end of the program is looked for this often.
constexpr int kReapIntervalMs = 50;

// master is the harness's end, which a Terminal reads and writes. device is the side the program
// gets, held open by the harness until it is handed over or released. path lets that side be
// opened again later, as WaitForInputQueued does.
struct Pty {
  int master = -1;
  int device = -1;
  std::string path;
};

// Opens a pseudo-terminal pair and sets its window size on the master. On a failure it records a
// test failure and returns what it has, so master or device may be -1. raw applies cfmakeraw to
// the device side, so extra terminals pass bytes unprocessed, while the console keeps the default
// line discipline.
Pty OpenPty(bool raw, unsigned short rows = kRows, unsigned short cols = kCols) {
  Pty pty;
  // O_NOCTTY stops the harness from taking this terminal as its own controlling terminal.
  // O_CLOEXEC keeps it out of the child except where RunChild duplicates it with dup2.
  pty.master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  char name[128] = {};
  if (pty.master < 0 || grantpt(pty.master) != 0 || unlockpt(pty.master) != 0 ||
      ptsname_r(pty.master, name, sizeof name) != 0) {
    ADD_FAILURE() << "cannot open a pseudo-terminal: " << strerror(errno);
    return pty;
  }
  pty.path = name;
  pty.device = open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (pty.device < 0) ADD_FAILURE() << "cannot open " << name << ": " << strerror(errno);
  winsize size{rows, cols, 0, 0};
  ioctl(pty.master, TIOCSWINSZ, &size);
  if (raw && pty.device >= 0) {
    termios mode{};
    tcgetattr(pty.device, &mode);
    cfmakeraw(&mode);
    tcsetattr(pty.device, TCSANOW, &mode);
  }
  // With a non-blocking master, Terminal::Receive can read until EAGAIN without stalling the poll
  // loop.
  fcntl(pty.master, F_SETFL, fcntl(pty.master, F_GETFL) | O_NONBLOCK);
  return pty;
}

// Replaces an existing entry in place, so each name appears once and keeps its first position. The
// last call for a name wins, which is why options.env is applied last.
void SetVar(Env& env, const std::string& name, const std::string& value) {
  for (auto& [n, v] : env) {
    if (n == name) {
      v = value;
      return;
    }
  }
  env.emplace_back(name, value);
}

// Builds a small fixed environment instead of copying the harness's own, so the program sees the
// same PATH, locale and time zone everywhere. Only the three sanitizer option variables are passed
// through from the harness.
Env BuildEnvironment(const Options& options) {
  Env env = {{"PATH", "/usr/local/bin:/usr/bin:/bin"},
             {"HOME", options.dir.empty() ? "/" : options.dir},
             {"LANG", "C.UTF-8"},
             {"TZ", "UTC"},
             {"TERM", options.term}};
  for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"}) {
    if (const char* value = getenv(name)) SetVar(env, name, value);
  }
  if (!options.faketime.empty()) {
    for (const auto& [name, value] : FakeTimeEnvironment(options.faketime)) SetVar(env, name, value);
  }
  // A timestamp file preloads the library and points it at that file with caching turned off, so
  // changes to the file take effect. The monotonic clock is left unfaked.
  if (!options.faketime_file.empty()) {
    SetVar(env, "LD_PRELOAD", FakeTimePreload());
    SetVar(env, "FAKETIME_TIMESTAMP_FILE", options.faketime_file);
    SetVar(env, "FAKETIME_NO_CACHE", "1");
    SetVar(env, "FAKETIME_DONT_FAKE_MONOTONIC", "1");
  }
  for (const auto& [name, value] : options.env) SetVar(env, name, value);
  return env;
}

// Everything the child needs, prepared before fork() so that the child only
// makes system calls.
struct ChildPlan {
  // argv and envp point into strings that Start keeps alive across the fork. Each vector ends with
  // a null pointer, as execve requires.
  std::vector<char*> argv;
  std::vector<char*> envp;
  const char* dir = nullptr;
  int terminal = -1;       // the console's device side
  int error_output = -1;   // standard error
  int report = -1;         // write end of the start-failure pipe
  // Start raises base above every descriptor the plan names, so a duplicate made at or above it
  // cannot land on any source or target.
  int base = 10;           // temporaries go at or above this number
  // Pairs of (descriptor in the harness, number the program should see it as).
  std::vector<std::pair<int, int>> fds;
};

// Written whole through the report pipe. In Start, a full-sized read means a step failed, and EOF
// means exec closed the pipe and succeeded.
struct StartFailure {
  int step;  // index into kSteps
  int error;
};
// Indexed by the step numbers RunChild passes to Fail, 0 through 4.
const char* const kSteps[] = {"setsid", "TIOCSCTTY", "dup", "chdir", "exec"};

// Captures errno before anything can change it, then leaves with _exit(127), so the child runs no
// atexit handlers and flushes no stdio buffers copied from the parent.
[[noreturn]] void Fail(int report, int step) {
  StartFailure failure{step, errno};
  ssize_t ignored = write(report, &failure, sizeof failure);
  (void)ignored;
  _exit(127);
}

// Runs in the forked child. Signal dispositions and the signal mask survive fork and exec, so it
// resets every disposition to the default and empties the mask. It then makes the console its
// controlling terminal and arranges descriptors before calling exec.
[[noreturn]] void RunChild(ChildPlan& plan) {
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  for (int sig = 1; sig < NSIG; ++sig) sigaction(sig, &dfl, nullptr);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);

  // The report end is moved to base or above, so none of the dup2 calls below can overwrite it. It
  // stays close-on-exec, so a successful exec closes it and the parent reads EOF.
  int report = fcntl(plan.report, F_DUPFD_CLOEXEC, plan.base);
  if (report < 0) _exit(127);
  // setsid gives the child a new session with no controlling terminal, which TIOCSCTTY requires.
  // It also makes the child a process group leader, which is what kill(-pid_) in the destructor
  // relies on.
  if (setsid() < 0) Fail(report, 0);
  if (ioctl(plan.terminal, TIOCSCTTY, 0) < 0) Fail(report, 1);
  // Move the inherited descriptors out of the way first, so that one's
  // target number cannot be another's source.
  for (auto& [from, to] : plan.fds) {
    // For example, with pairs (5, 7) and (7, 5), calling dup2(5, 7) first would replace 7 before
    // it had been copied to 5.
    from = fcntl(from, F_DUPFD_CLOEXEC, plan.base);
    if (from < 0) Fail(report, 2);
  }
  if (dup2(plan.terminal, 0) < 0 || dup2(plan.terminal, 1) < 0 ||
      dup2(plan.error_output, 2) < 0) {
    Fail(report, 2);
  }
  for (auto& [from, to] : plan.fds) {
    if (dup2(from, to) < 0) Fail(report, 2);
  }
  // Nothing else of the harness reaches the program.
  int next = 3;
  // Sorting by target lets the gaps between targets be handled in one pass. For example, targets 5
  // and 9 mark 3-4 and 6-8, and then everything from 10 up.
  std::sort(plan.fds.begin(), plan.fds.end(),
            [](const auto& a, const auto& b) { return a.second < b.second; });
  for (const auto& [from, to] : plan.fds) {
    // CLOSE_RANGE_CLOEXEC marks descriptors rather than closing them, so they disappear only at
    // exec. That keeps the report pipe usable if chdir or exec fails.
    if (to > next) close_range(next, to - 1, CLOSE_RANGE_CLOEXEC);
    next = to + 1;
  }
  close_range(next, ~0U, CLOSE_RANGE_CLOEXEC);
  if (plan.dir != nullptr && chdir(plan.dir) != 0) Fail(report, 3);
  // execve does not search PATH, so argv[0] (options.program) must be a path to the file.
  execve(plan.argv[0], plan.argv.data(), plan.envp.data());
  Fail(report, 4);
}

// For example, 9 gives "9 (SIGKILL)", while a signal without an abbreviation gives just its
// number.
std::string SignalName(int sig) {
  const char* name = sigabbrev_np(sig);
  return std::to_string(sig) + (name != nullptr ? std::string(" (SIG") + name + ")" : "");
}

}  // namespace

// The console is the first terminal added. It keeps the normal line discipline and is opened at
// the requested size. Its device side stays in keep_fd_ until Start gives it to the program.
Session::Session(Options options) : options_(std::move(options)) {
  Pty console = OpenPty(false, static_cast<unsigned short>(options_.rows), static_cast<unsigned short>(options_.cols));
  Terminal& t = AddTerminal(console.master, options_.charset, options_.term);
  if (options_.rows != kRows || options_.cols != kCols) t.screen_.Resize(options_.rows, options_.cols);
  t.keep_fd_ = console.device;
  t.device_ = console.path;
}

// Runs the command through setpriv as user and group 65534 with supplementary groups cleared. The
// command's own words follow the setpriv options unchanged.
Options AsNobody(const std::string& dir, std::vector<std::string> command) {
  std::vector<std::string> args = {"--reuid=65534", "--regid=65534", "--clear-groups"};
  args.insert(args.end(), command.begin(), command.end());
  return {.dir = dir, .args = std::move(args), .program = "/usr/bin/setpriv"};
}

// The second kill reaches the program even if it is no longer in that process group. Reap(true)
// then waits for it, so no zombie is left. The caller streams are compared only after the program
// is gone.
Session::~Session() {
  if (running()) {
    kill(-pid_, SIGKILL);  // its process group: children of a shell too
    kill(pid_, SIGKILL);
    Reap(true);
  }
  if (pidfd_ >= 0) close(pidfd_);
  if (stderr_fd_ >= 0) close(stderr_fd_);
  // Socket ends that were never handed over, because Start did not run, are closed here. Start
  // empties this list once it has closed them.
  for (int fd : close_after_start_) close(fd);
  if (!caller_streams_.empty()) CompareCallerStreams(caller_streams_);
}

// Terminals are held through unique_ptr, so references already returned stay valid when later
// additions grow the vector.
Terminal& Session::AddTerminal(int fd, Charset charset, std::string term) {
  terminals_.push_back(
      std::unique_ptr<Terminal>(new Terminal(this, fd, charset, std::move(term))));
  return *terminals_.back();
}

// Setting the window size on the master makes the kernel send SIGWINCH to the program's foreground
// group when the size changes. The decoded screen is resized to match.
void Session::Resize(int rows, int cols) {
  winsize size{static_cast<unsigned short>(rows), static_cast<unsigned short>(cols), 0, 0};
  if (ioctl(console().fd_, TIOCSWINSZ, &size) != 0) ADD_FAILURE() << "TIOCSWINSZ: " << strerror(errno);
  console().screen_.Resize(rows, cols);
}

// Extra pseudo-terminals are raw. When child_fd is given, the device side is passed to the program
// under that number. The harness keeps its own copy until Reap releases it.
Terminal& Session::AddPty(Charset charset, std::string term, int child_fd) {
  Pty pty = OpenPty(true);
  Terminal& t = AddTerminal(pty.master, charset, std::move(term));
  t.keep_fd_ = pty.device;
  t.device_ = pty.path;
  if (child_fd >= 0) passed_.emplace_back(pty.device, child_fd);
  return t;
}

// The harness end is made non-blocking for Receive. The other end goes to the program as child_fd,
// and the harness closes its copy after the fork, so the harness sees EOF when the program closes
// its end.
Terminal& Session::AddSocket(int child_fd, Charset charset, std::string term) {
  int pair[2] = {-1, -1};
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) {
    ADD_FAILURE() << "socketpair: " << strerror(errno);
  }
  fcntl(pair[0], F_SETFL, fcntl(pair[0], F_GETFL) | O_NONBLOCK);
  Terminal& t = AddTerminal(pair[0], charset, std::move(term));
  t.is_socket_ = true;
  passed_.emplace_back(pair[1], child_fd);
  close_after_start_.push_back(pair[1]);
  return t;
}

// Binds to loopback with port 0, so the kernel picks a free port, which getsockname then reports
// through port. Receive later replaces the listener with the first connection it accepts.
Terminal& Session::AddListener(int* port, Charset charset, std::string term) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(fd, 1) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    ADD_FAILURE() << "listening on 127.0.0.1: " << strerror(errno);
  }
  *port = ntohs(address.sin_port);
  Terminal& t = AddTerminal(fd, charset, std::move(term));
  t.listening_ = true;
  return t;
}

// Prepares everything the child needs before fork, forks, and then blocks on the report pipe until
// exec succeeds (EOF) or a step in the child fails.
void Session::Start() {
  if (pid_ > 0) {
    ADD_FAILURE() << "session started twice";
    return;
  }
  Terminal& con = console();
  std::vector<std::string> words = {options_.program};
  words.insert(words.end(), options_.args.begin(), options_.args.end());
  caller_streams_ = CallerStreamsFile();
  Env env = BuildEnvironment(options_);
  // When there is a caller streams file, the program is told its name through
  // kCallerStreamsVariable, and the destructor compares the streams afterwards.
  if (!caller_streams_.empty()) SetVar(env, kCallerStreamsVariable, caller_streams_);
  std::vector<std::string> env_texts;
  for (const auto& [name, value] : env) {
    env_texts.push_back(name + "=" + value);
  }

  int error_pipe[2] = {-1, -1};
  int report_pipe[2] = {-1, -1};
  // With stderr_to_terminal, no error pipe is made and both ends stay -1. That skips the close
  // below and leaves stderr_fd_ at -1, so Pump never polls it.
  if (!options_.stderr_to_terminal && pipe2(error_pipe, O_CLOEXEC) != 0) {
    ADD_FAILURE() << "pipe: " << strerror(errno);
    return;
  }
  if (pipe2(report_pipe, O_CLOEXEC) != 0) {
    ADD_FAILURE() << "pipe: " << strerror(errno);
    return;
  }

  ChildPlan plan;
  // These pointers refer to words and env_texts, which live in this frame through the fork, so the
  // child never needs to allocate.
  for (std::string& w : words) plan.argv.push_back(w.data());
  plan.argv.push_back(nullptr);
  for (std::string& e : env_texts) plan.envp.push_back(e.data());
  plan.envp.push_back(nullptr);
  plan.dir = options_.dir.empty() ? nullptr : options_.dir.c_str();
  plan.terminal = con.keep_fd_;
  plan.error_output = options_.stderr_to_terminal ? con.keep_fd_ : error_pipe[1];
  plan.report = report_pipe[1];
  plan.fds = options_.fds;
  plan.fds.insert(plan.fds.end(), passed_.begin(), passed_.end());
  // For example, fds {(3, 4)} with the terminal on 12 and the pipes below it gives base = max(10,
  // 4, 5, 13) = 13.
  for (const auto& [from, to] : plan.fds) plan.base = std::max({plan.base, from + 1, to + 1});
  for (int fd : {plan.terminal, plan.error_output, plan.report}) {
    plan.base = std::max(plan.base, fd + 1);
  }

  pid_ = fork();
  if (pid_ == 0) RunChild(plan);
  // The parent closes its copies of the write ends. The report pipe then reads EOF once exec
  // closes the child's copy, and the error pipe ends once every writer is gone.
  close(report_pipe[1]);
  if (error_pipe[1] >= 0) close(error_pipe[1]);
  stderr_fd_ = error_pipe[0];
  if (pid_ < 0) {
    ADD_FAILURE() << "fork: " << strerror(errno);
    close(report_pipe[0]);
    return;
  }
  // The console's device side now belongs to the program alone, so the
  // harness reads EOF there once the program and its children are gone.
  con.ReleaseDevice();
  for (int fd : close_after_start_) close(fd);
  close_after_start_.clear();
  if (stderr_fd_ >= 0) fcntl(stderr_fd_, F_SETFL, fcntl(stderr_fd_, F_GETFL) | O_NONBLOCK);
  // Quiet periods are measured from the program's start, not from when each terminal was made.
  for (auto& t : terminals_) t->last_arrival_ = SteadyClock::now();

  StartFailure failure{};
  ssize_t got;
  do {
    // Blocks until exec closes the child's close-on-exec write end (0 bytes read) or Fail writes a
    // whole StartFailure.
    got = read(report_pipe[0], &failure, sizeof failure);
  } while (got < 0 && errno == EINTR);
  close(report_pipe[0]);
  // The child has already called _exit(127), so a blocking Reap returns at once and records that
  // status.
  if (got == static_cast<ssize_t>(sizeof failure)) {
    Reap(true);
    ADD_FAILURE() << "cannot start " << options_.program << ": " << kSteps[failure.step]
                  << " failed: " << strerror(failure.error);
    return;
  }
  // A pidfd becomes readable when the program ends, so Pump wakes at once. If opening it fails,
  // pidfd_ is -1 and Pump falls back to polling every kReapIntervalMs.
  pidfd_ = static_cast<int>(syscall(SYS_pidfd_open, pid_, 0));
}

// Waits only for the program itself. If WNOHANG finds it still running, or waitpid fails, got
// differs from pid_ and nothing changes. Otherwise the status is kept, fake-time memory is
// removed, and the pidfd and devices are released.
void Session::Reap(bool wait) {
  int status = 0;
  pid_t got;
  do {
    got = waitpid(pid_, &status, wait ? 0 : WNOHANG);
  } while (got < 0 && errno == EINTR);
  if (got != pid_) return;
  status_ = status;
  if (!options_.faketime.empty() || !options_.faketime_file.empty()) RemoveFakeTimeMemory(pid_);
  if (pidfd_ >= 0) close(pidfd_);
  pidfd_ = -1;
  // Nobody opens the extra devices any more; letting go of them lets their
  // far ends drain and read EOF.
  for (auto& t : terminals_) t->ReleaseDevice();
}

// Makes one poll and handles what is ready. It watches terminals that are open and reading, the
// stderr pipe, and the pidfd while the program runs. It returns kFinished when nothing more can
// arrive, kDeadline when the deadline had already passed, and kEvent otherwise, including when
// poll simply timed out.
Session::Pumped Session::Pump(SteadyClock::time_point deadline) {
  std::vector<pollfd> fds;
  std::vector<Terminal*> owners;
  for (auto& t : terminals_) {
    if (t->closed() || !t->reading_) continue;
    fds.push_back({t->fd_, POLLIN, 0});
    owners.push_back(t.get());
  }
  if (stderr_fd_ >= 0) {
    fds.push_back({stderr_fd_, POLLIN, 0});
    owners.push_back(nullptr);
  }
  bool watch_exit = running() && pidfd_ >= 0;
  if (watch_exit) {
    fds.push_back({pidfd_, POLLIN, 0});
    owners.push_back(nullptr);
  }
  if (fds.empty() && !running()) return Pumped::kFinished;

  auto now = SteadyClock::now();
  if (now >= deadline) return Pumped::kDeadline;
  // Rounding up stops a deadline a fraction of a unit away from becoming a zero timeout that would
  // spin. The result is capped at 60000 for poll.
  auto left = std::chrono::ceil<Duration>(deadline - now).count();
  int timeout = static_cast<int>(std::min<long long>(left, 60000));
  if (running() && pidfd_ < 0) timeout = std::min(timeout, kReapIntervalMs);

  int ready = poll(fds.data(), fds.size(), timeout);
  if (ready < 0 && errno != EINTR) {
    ADD_FAILURE() << "poll: " << strerror(errno);
    return Pumped::kFinished;
  }
  for (size_t i = 0; ready > 0 && i < fds.size(); ++i) {
    if (fds[i].revents == 0) continue;
    if (owners[i] != nullptr) {
      owners[i]->Receive();
    } else if (fds[i].fd == stderr_fd_) {
      char buf[4096];
      ssize_t n = read(stderr_fd_, buf, sizeof buf);
      if (n > 0) {
        errors_.append(buf, static_cast<size_t>(n));
      } else if (n == 0 || errno != EAGAIN) {
        close(stderr_fd_);
        stderr_fd_ = -1;
      }
    }
  }
  // When the pidfd is watched it is the last entry in fds. Without a pidfd, every wake tries a
  // non-blocking reap.
  if (running() && (pidfd_ < 0 || (watch_exit && fds.back().revents != 0))) Reap(false);
  return Pumped::kEvent;
}

// Pumps until done() holds. When Pump stops with kFinished or kDeadline, done() is checked once
// more, since the last data handled may have satisfied it. A failure includes the description of
// the terminal `shown`.
testing::AssertionResult Session::WaitUntil(const std::function<bool()>& done,
                                            std::string_view what, Duration timeout,
                                            const Terminal& shown) {
  if (pid_ <= 0) return testing::AssertionFailure() << "the session was not started";
  auto deadline = SteadyClock::now() + timeout;
  Pumped last = Pumped::kEvent;
  while (!done()) {
    last = Pump(deadline);
    if (last != Pumped::kEvent) {
      if (done()) break;
      return testing::AssertionFailure()
             << "waiting for " << what << ": "
             << (last == Pumped::kFinished ? "the program ended and nothing more can arrive"
                                           : "timed out after " +
                                                 std::to_string(timeout.count()) + " ms")
             << "\n"
             << shown.Describe();
    }
  }
  return testing::AssertionSuccess();
}

testing::AssertionResult Session::WaitForExit(Duration timeout) {
  auto deadline = SteadyClock::now() + timeout;
  // The drain below reuses this earlier deadline, so the wait and the drain share a single
  // timeout.
  testing::AssertionResult ended =
      WaitUntil([&] { return !running(); }, "the program to end", timeout, console());
  if (!ended) return ended;
  // Decode what it left in the pipes; a child it left behind may hold them
  // open, so this stops at the deadline.
  while (Pump(deadline) == Pumped::kEvent) {
  }
  return testing::AssertionSuccess();
}

int Session::exit_code() const {
  // -1 while the program has not been reaped, or when it was ended by a signal.
  return status_.has_value() && WIFEXITED(*status_) ? WEXITSTATUS(*status_) : -1;
}

int Session::exit_signal() const {
  // 0 while the program has not been reaped, or when it exited normally.
  return status_.has_value() && WIFSIGNALED(*status_) ? WTERMSIG(*status_) : 0;
}

void Session::Kill(int signal) {
  // Signals only the process, not its group, and only before it has been reaped.
  if (running()) kill(pid_, signal);
}

std::string Session::State() const {
  if (pid_ <= 0) return "not started";
  if (running()) return "running (pid " + std::to_string(pid_) + ")";
  if (exit_signal() != 0) return "killed by signal " + SignalName(exit_signal());
  return "exited with code " + std::to_string(exit_code());
}

}  // namespace qd::test
