// Crash points: a tracer (ptrace) that counts the system calls by which a
// running program changes files (writes to regular files, creating or
// truncating opens, renames, deletions) and kills it with SIGKILL at the
// entry of the n-th, before that call takes effect. A process that is
// killed between two system calls leaves the files as they were after the
// earlier one, so killing at each change in turn reaches every state a
// SIGKILL can leave behind.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qd::test::stress {

struct TraceResult {
  int changes = 0;                    // changes made (the one killed at not included)
  bool killed = false;
  std::vector<std::string> calls;     // a line per change, for messages
  std::string error;                  // the tracer could not do its work
};

// Which of the changes `calls` (as TraceResult::calls lists them) a run
// kills before, as 1-based change numbers in order. Changes come in rows of
// like ones (the same call on the same file in succession, such as the
// record-by-record writes into one temporary file), and the points inside
// a row leave the files in states of one kind. Every point, or a sample:
// the first and last point of every row, and of the points between them
// those whose place in the row is `seed` modulo the row's stride, a stride
// chosen so that about `between` of them are taken; `stride` successive
// seeds therefore kill at every point of the row.
std::vector<int> ChooseCrashPoints(const std::vector<std::string>& calls, bool every_point, std::uint64_t seed,
                                   int between);
// The stride of the longest row: how many successive seeds cover every
// point (1 when the sample is every point).
int CrashPointCycle(const std::vector<std::string>& calls, int between);

class FileChangeTracer {
 public:
  // Starts tracing `pid` (a child of this process) on a thread of its own.
  // With `from_exec` the program is stopped (SIGSTOP) before it executes
  // the program to watch, and counting begins at that exec; it is resumed
  // by the tracer. `kill_at` 0 lets the program run to its end.
  FileChangeTracer(pid_t pid, int kill_at, bool from_exec);
  ~FileChangeTracer();
  FileChangeTracer(const FileChangeTracer&) = delete;
  FileChangeTracer& operator=(const FileChangeTracer&) = delete;

  // Waits until the program has ended (it is left for its Session to
  // reap) and returns what was seen.
  TraceResult Finish();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace qd::test::stress
