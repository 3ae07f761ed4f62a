// A program run under a pseudo-terminal for the timing benchmarks: the
// bench holds the caller's end, writes keys into it and notes the moment the
// first byte of an answer can be read. No decoding happens on the way, so a
// timestamp is taken as soon as poll() reports output.
#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qd::bench {

using SteadyClock = std::chrono::steady_clock;
using TimePoint = SteadyClock::time_point;
using Millis = std::chrono::milliseconds;
using Micros = std::chrono::microseconds;

// What the kernel counts for a running process.
struct ProcessCounters {
  std::int64_t cpu_ns = 0;            // time on a CPU (/proc/<pid>/schedstat)
  std::int64_t wakeups = 0;           // voluntary context switches: sleeps ended
  std::int64_t read_calls = 0;        // read-type system calls (/proc/<pid>/io)
  std::int64_t write_calls = 0;       // write-type system calls
  std::int64_t bytes_written = 0;     // bytes handed to write-type calls
  std::int64_t resident_kb = 0;       // resident memory now (VmRSS)
  std::int64_t peak_kb = 0;           // the most it has held resident so far (VmHWM)
};

ProcessCounters CountersOf(pid_t pid);
double Seconds(SteadyClock::duration d);

struct Launch {
  std::vector<std::string> argv;      // argv[0] is the program's path
  std::string dir;                    // working directory
  std::vector<std::string> env;       // "NAME=value"
};

class PtyProgram {
 public:
  // Opens an 80x25 pseudo-terminal and starts the program on it as its
  // controlling terminal, standard input and standard output (standard
  // error goes to /dev/null). started() is taken just before fork().
  explicit PtyProgram(const Launch& launch);
  ~PtyProgram();  // SIGKILL and reap when still running
  PtyProgram(const PtyProgram&) = delete;
  PtyProgram& operator=(const PtyProgram&) = delete;

  pid_t pid() const { return pid_; }
  TimePoint started() const { return started_; }
  const std::string& received() const { return received_; }
  // When the last bytes read arrived (as poll() reported them).
  TimePoint last_output() const { return last_output_; }

  void Send(std::string_view bytes);
  void Signal(int signal);
  // Until at least one byte can be read; returns the moment poll() said so.
  std::optional<TimePoint> WaitForOutput(Millis timeout);
  // Until `bytes` appears in received() at or after `from`.
  bool WaitFor(std::string_view bytes, std::size_t from, Millis timeout);
  // Until nothing has arrived for `quiet`.
  void WaitQuiet(Millis quiet, Millis timeout);
  // Reads whatever is waiting, without blocking.
  void Drain();

  // Ends the program (SIGKILL unless it has exited) and returns its usage.
  rusage Stop();
  // Waits for the program to end by itself; its usage.
  rusage WaitExit();

 private:
  void ReadAvailable();
  rusage Reap(bool kill_first);

  int master_ = -1;
  pid_t pid_ = -1;
  TimePoint started_;
  TimePoint last_output_;
  std::string received_;
};

// `cat` on a pseudo-terminal in raw mode: the reference round trip of one
// byte, along the path a caller's key and the game's answer take.
class PtyEcho {
 public:
  PtyEcho();
  pid_t pid() const { return cat_.pid(); }
  // Seconds from writing one byte to the moment it can be read back.
  double RoundTrip();

 private:
  PtyProgram cat_;
};

}  // namespace qd::bench
