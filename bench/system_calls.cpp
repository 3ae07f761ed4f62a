#include "system_calls.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>
#include <utility>
#include <vector>

namespace qd::bench {
namespace {

constexpr char kStrace[] = "/usr/bin/strace";

// The pid of the process tracing `pid`, 0 when none.
long TracerOf(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("TracerPid:", 0) == 0) return std::strtol(line.c_str() + 10, nullptr, 10);
  return 0;
}

// The table strace prints at its end (-c, -C): a row per call, "% time
// seconds usecs/call calls [errors] syscall", between two rules, then the
// total.
std::map<std::string, long> ReadSummary(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  std::size_t at = lines.size();
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (lines[i].rfind("% time", 0) == 0) at = i;
  std::map<std::string, long> counts;
  // The header, then its rule, then the rows up to the next rule.
  for (std::size_t i = at + 2; i < lines.size() && lines[i].rfind("------", 0) != 0; ++i) {
    std::istringstream row(lines[i]);
    std::vector<std::string> fields;
    for (std::string f; row >> f;) fields.push_back(f);
    if (fields.size() < 5) continue;
    counts[fields.back()] += std::strtol(fields[3].c_str(), nullptr, 10);
  }
  return counts;
}

}  // namespace

bool StraceAvailable() { return access(kStrace, X_OK) == 0; }

SystemCallCounter::SystemCallCounter(pid_t pid, const std::string& trace_path) : traced_(pid), trace_path_(trace_path) {
  const std::string target = std::to_string(pid);
  strace_ = fork();
  if (strace_ == 0) {
    const int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    dup2(null, 2);
    execl(kStrace, kStrace, "-f", "-C", "-o", trace_path.c_str(), "-p", target.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  // The tracer is known to the kernel from the attach on; strace sets its
  // options and lets the process go on a moment later.
  for (int tries = 0; tries < 500 && TracerOf(traced_) == 0; ++tries)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
}

SystemCallCounter::~SystemCallCounter() { Stop(); }

std::map<std::string, long> SystemCallCounter::Stop() {
  if (strace_ <= 0) return {};
  // SIGINT: strace detaches and prints its summary.
  kill(strace_, SIGINT);
  int status = 0;
  waitpid(strace_, &status, 0);
  strace_ = -1;
  std::map<std::string, long> counts = ReadSummary(trace_path_);
  // Attaching and detaching interrupt the wait the process is in; the
  // kernel resumes it through restart_syscall, a call the process itself
  // never makes.
  counts.erase("restart_syscall");
  return counts;
}

long TotalCalls(const std::map<std::string, long>& counts) {
  long total = 0;
  for (const auto& [name, n] : counts) total += n;
  return total;
}

std::string CallsPer(const std::map<std::string, long>& counts, double per) {
  std::vector<std::pair<std::string, long>> sorted(counts.begin(), counts.end());
  std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
  std::string out;
  for (const auto& [name, n] : sorted) {
    char figure[32];
    std::snprintf(figure, sizeof figure, " %.2f", static_cast<double>(n) / per);
    out += (out.empty() ? "" : ", ") + name + figure;
  }
  return out;
}

}  // namespace qd::bench
