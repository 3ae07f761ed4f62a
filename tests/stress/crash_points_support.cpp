// The crash-point tracer: ptrace on a thread of its own (a tracee belongs
// to the thread that attached), syscall stops, and a SIGKILL at the chosen
// change.
#include <fcntl.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <future>
#include <thread>

#include "stress/crash_points.h"

namespace qd::test::stress {
namespace {

std::string ReadText(pid_t pid, unsigned long long address) {
  char buffer[256] = {};
  iovec local{buffer, sizeof buffer - 1};
  iovec remote{reinterpret_cast<void*>(address), sizeof buffer - 1};
  if (process_vm_readv(pid, &local, 1, &remote, 1, 0) < 0) return "?";
  return std::string(buffer, strnlen(buffer, sizeof buffer - 1));
}

// The program's working directory, where the game keeps its files.
std::string WorkingDirectory(pid_t pid) {
  char target[512] = {};
  const std::string link = "/proc/" + std::to_string(pid) + "/cwd";
  ssize_t n = readlink(link.c_str(), target, sizeof target - 1);
  return n > 0 ? std::string(target, static_cast<size_t>(n)) + "/" : "?";
}

// The name, within `dir`, of the regular file behind a descriptor; "" for
// anything else (the caller's line, a pipe, a file elsewhere).
std::string FileOf(pid_t pid, unsigned long long fd, const std::string& dir) {
  const std::string link = "/proc/" + std::to_string(pid) + "/fd/" + std::to_string(fd);
  struct stat st;
  if (stat(link.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return "";
  char target[512] = {};
  ssize_t n = readlink(link.c_str(), target, sizeof target - 1);
  const std::string path = n > 0 ? std::string(target, static_cast<size_t>(n)) : "";
  return path.rfind(dir, 0) == 0 ? path.substr(dir.size()) : "";
}

// A path named in a call, when it lies in `dir` (relative paths do).
std::string NameOf(pid_t pid, unsigned long long address, const std::string& dir) {
  const std::string path = ReadText(pid, address);
  if (path.empty() || path[0] != '/') return path;
  return path.rfind(dir, 0) == 0 ? path.substr(dir.size()) : "";
}

std::string Named(const char* what, const std::string& name) { return name.empty() ? "" : what + name; }

// A second name made in `dir` ("" when the new name is elsewhere).
std::string Linked(const std::string& from, const std::string& to) { return to.empty() ? "" : from + " -> " + to; }

// The change a system call makes to the files of `dir`, or "" when it makes
// none.
std::string ChangeOf(pid_t pid, const __ptrace_syscall_info& call, const std::string& dir) {
  const auto* a = call.entry.args;
  switch (call.entry.nr) {
    case SYS_write:
    case SYS_pwrite64:
    case SYS_writev:
    case SYS_pwritev:
    case SYS_pwritev2:
      return Named("write ", FileOf(pid, a[0], dir));
    case SYS_ftruncate:
      return Named("truncate ", FileOf(pid, a[0], dir));
    case SYS_openat:
      return (a[2] & (O_CREAT | O_TRUNC)) != 0 ? Named("create ", NameOf(pid, a[1], dir)) : "";
    case SYS_renameat:
    case SYS_renameat2:
      return Named("rename ", NameOf(pid, a[1], dir) + " -> " + NameOf(pid, a[3], dir));
    case SYS_linkat:
      return Named("link ", Linked(NameOf(pid, a[1], dir), NameOf(pid, a[3], dir)));
    case SYS_unlinkat:
      return Named("delete ", NameOf(pid, a[1], dir));
    case SYS_truncate:
      return Named("truncate ", NameOf(pid, a[0], dir));
#ifdef SYS_open
    case SYS_open:
      return (a[1] & (O_CREAT | O_TRUNC)) != 0 ? Named("create ", NameOf(pid, a[0], dir)) : "";
    case SYS_creat:
      return Named("create ", NameOf(pid, a[0], dir));
    case SYS_rename:
      return Named("rename ", NameOf(pid, a[0], dir) + " -> " + NameOf(pid, a[1], dir));
    case SYS_unlink:
      return Named("delete ", NameOf(pid, a[0], dir));
    case SYS_link:
      return Named("link ", Linked(NameOf(pid, a[0], dir), NameOf(pid, a[1], dir)));
#endif
    default:
      return "";
  }
}

// Waits until `pid` is stopped by its own SIGSTOP. The shell that stops
// itself may be slow to start on a loaded machine: the wait is generous,
// and a status that cannot be read is read again.
bool WaitUntilStopped(pid_t pid) {
  const std::string stat_file = "/proc/" + std::to_string(pid) + "/stat";
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (std::chrono::steady_clock::now() < deadline) {
    std::ifstream in(stat_file);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t paren = text.rfind(')');
    const char state = paren != std::string::npos && paren + 2 < text.size() ? text[paren + 2] : '?';
    if (state == 'T') return true;
    if (state == 'Z') return false;  // it ended without stopping
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

// The rows of like changes, as the 0-based indexes of their first and last.
std::vector<std::pair<int, int>> Rows(const std::vector<std::string>& calls) {
  std::vector<std::pair<int, int>> rows;
  for (int i = 0; i < static_cast<int>(calls.size()); ++i) {
    if (!rows.empty() && calls[static_cast<std::size_t>(rows.back().second)] == calls[static_cast<std::size_t>(i)])
      rows.back().second = i;
    else
      rows.emplace_back(i, i);
  }
  return rows;
}

// The stride over the points between a row's first and last.
int Stride(int first, int last, int between) {
  const int inner = last - first - 1;
  return inner <= between ? 1 : (inner + between - 1) / between;
}

}  // namespace

std::vector<int> ChooseCrashPoints(const std::vector<std::string>& calls, bool every_point, std::uint64_t seed,
                                   int between) {
  std::vector<int> points;
  for (const auto& [first, last] : Rows(calls)) {
    const int stride = every_point ? 1 : Stride(first, last, between);
    const int offset = static_cast<int>(seed % static_cast<std::uint64_t>(stride));
    for (int i = first; i <= last; ++i)
      if (i == first || i == last || (i - first - 1) % stride == offset) points.push_back(i + 1);
  }
  return points;
}

int CrashPointCycle(const std::vector<std::string>& calls, int between) {
  int cycle = 1;
  for (const auto& [first, last] : Rows(calls)) cycle = std::max(cycle, Stride(first, last, between));
  return cycle;
}

struct FileChangeTracer::State {
  pid_t pid;
  int kill_at;
  bool from_exec;
  TraceResult result;
  std::promise<bool> attached;
  std::thread thread;

  void Run() {
    if (from_exec && !WaitUntilStopped(pid)) {
      result.error = "the program did not stop before its exec";
      attached.set_value(false);
      return;
    }
    const long options = PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL | PTRACE_O_TRACEEXEC;
    if (ptrace(PTRACE_SEIZE, pid, nullptr, reinterpret_cast<void*>(options)) != 0 ||
        ptrace(PTRACE_INTERRUPT, pid, nullptr, nullptr) != 0) {
      result.error = std::string("ptrace: ") + strerror(errno);
      if (from_exec) kill(pid, SIGCONT);  // it runs untraced
      attached.set_value(false);
      return;
    }
    if (from_exec) kill(pid, SIGCONT);
    attached.set_value(true);
    bool counting = !from_exec;
    std::string dir = WorkingDirectory(pid);
    for (;;) {
      siginfo_t info{};
      // Look without reaping: the program's Session reaps it.
      if (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WSTOPPED | __WALL | WNOWAIT) != 0) return;
      if (info.si_code == CLD_EXITED || info.si_code == CLD_KILLED || info.si_code == CLD_DUMPED) return;
      int status = 0;
      if (waitpid(pid, &status, __WALL) != pid || !WIFSTOPPED(status)) return;
      const int sig = WSTOPSIG(status);
      const int event = status >> 16;
      int deliver = 0;
      if (sig == (SIGTRAP | 0x80)) {
        __ptrace_syscall_info call{};
        ptrace(PTRACE_GET_SYSCALL_INFO, pid, reinterpret_cast<void*>(sizeof call), &call);
        if (counting && call.op == PTRACE_SYSCALL_INFO_ENTRY) {
          const std::string change = ChangeOf(pid, call, dir);
          if (!change.empty()) {
            if (result.changes + 1 == kill_at) {
              result.killed = true;
              result.calls.push_back("killed before: " + change);
              kill(pid, SIGKILL);
              continue;
            }
            ++result.changes;
            result.calls.push_back(change);
          }
        }
      } else if (event == PTRACE_EVENT_EXEC) {
        counting = true;
        dir = WorkingDirectory(pid);
      } else if (event == 0 && sig != SIGSTOP) {
        deliver = sig;  // a signal for the program itself
      }
      ptrace(PTRACE_SYSCALL, pid, nullptr, reinterpret_cast<void*>(static_cast<long>(deliver)));
    }
  }
};

FileChangeTracer::FileChangeTracer(pid_t pid, int kill_at, bool from_exec)
    : state_(new State{pid, kill_at, from_exec, {}, {}, {}}) {
  std::future<bool> attached = state_->attached.get_future();
  state_->thread = std::thread([s = state_.get()] { s->Run(); });
  attached.wait();
}

FileChangeTracer::~FileChangeTracer() {
  if (state_->thread.joinable()) state_->thread.join();
}

TraceResult FileChangeTracer::Finish() {
  if (state_->thread.joinable()) state_->thread.join();
  return state_->result;
}

}  // namespace qd::test::stress
