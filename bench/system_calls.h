// The system calls of a running process, counted by strace attached to it:
// what a measured step costs in calls into the kernel, call by call.
#pragma once

#include <sys/types.h>

#include <map>
#include <string>

namespace qd::bench {

// strace is installed (scripts/install-deps installs it).
bool StraceAvailable();

class SystemCallCounter {
 public:
  // Attaches strace to `pid` (and its threads), writing its trace and, at
  // the end, its summary to `trace_path`; returns once it counts.
  SystemCallCounter(pid_t pid, const std::string& trace_path);
  ~SystemCallCounter();
  SystemCallCounter(const SystemCallCounter&) = delete;
  SystemCallCounter& operator=(const SystemCallCounter&) = delete;

  // Detaches strace. The calls the process made since the attach, by name;
  // empty when strace could not attach.
  std::map<std::string, long> Stop();

 private:
  pid_t traced_;
  pid_t strace_ = -1;
  std::string trace_path_;
};

// The calls of `counts` in all.
long TotalCalls(const std::map<std::string, long>& counts);
// "poll 1.00, read 1.00, write 1.00": each call's count divided by `per`,
// most frequent first.
std::string CallsPer(const std::map<std::string, long>& counts, double per);

}  // namespace qd::bench
