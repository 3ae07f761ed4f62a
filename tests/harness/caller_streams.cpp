// The proof that the caller sees the same screens from the bytes the door
// sends as from every change encoded whole: the door writes both streams
// side by side when QD_TEST_CALLER_STREAMS (kCallerStreamsVariable) names a file
// (src/door/line/caller_stream_log.h); at the end of a session both are
// replayed on two libvterm terminals, and at every flush the screens must
// agree: every cell's character and background, the foreground of every
// cell that is not blank, blink and reverse, the cursor and whether it
// shows.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>

#include "common/coding.h"
#include "door/line/caller_stream_log.h"
#include "harness/harness.h"

namespace qd::test {
namespace {

std::uint32_t U32(const std::string& s, std::size_t at) { return static_cast<std::uint32_t>(GetFixed32(s.data() + at)); }

// One process's streams, replayed flush by flush.
struct Replay {
  std::unique_ptr<Screen> whole = std::make_unique<Screen>(Charset::Cp437);
  std::unique_ptr<Screen> sent = std::make_unique<Screen>(Charset::Cp437);
  std::string whole_bytes, sent_bytes;  // since the start, for the message
  int flushes = 0;
  bool failed = false;
};

// The screens compared in this test binary, told when it ends, so that a
// run of the suite says how many it proved.
struct ComparedCount {
  long screens = 0;
  long sessions = 0;
  ~ComparedCount() {
    if (sessions > 0)
      std::printf("[ harness  ] %ld screens of the caller compared, old stream against new, in %ld sessions\n",
                  screens, sessions);
  }
};
ComparedCount g_compared;

}  // namespace

std::string ScreenDifference(const Screen& whole, const Screen& sent) {
  for (int row = 1; row <= whole.rows(); ++row) {
    for (int col = 1; col <= whole.cols(); ++col) {
      const Cell a = whole.At(row, col);
      const Cell b = sent.At(row, col);
      const bool same = a.ch == b.ch && a.bg == b.bg && (a.ch == U' ' || a.fg == b.fg) && a.blink == b.blink &&
                        a.reverse == b.reverse;
      if (!same)
        return "the cell at row " + std::to_string(row) + " column " + std::to_string(col) + " differs (" +
               std::to_string(static_cast<std::uint32_t>(a.ch)) + " in " + std::to_string(a.fg) + " on " +
               std::to_string(a.bg) + " against " + std::to_string(static_cast<std::uint32_t>(b.ch)) + " in " +
               std::to_string(b.fg) + " on " + std::to_string(b.bg) + ")";
    }
  }
  if (!(whole.Cursor() == sent.Cursor())) return "the cursor differs";
  if (whole.CursorVisible() != sent.CursorVisible()) return "the cursor's visibility differs";
  return "";
}

std::string CallerStreamsFile() {
  char name[] = "/tmp/qd-caller-streams-XXXXXX";
  const int fd = mkstemp(name);
  if (fd < 0) return "";
  // The program may run as another user (setpriv).
  fchmod(fd, 0666);
  close(fd);
  return name;
}

void CompareCallerStreams(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  unlink(path.c_str());
  std::map<std::uint32_t, Replay> runs;
  int compared = 0;
  // A chunk cut short (a program killed while writing) ends the file.
  for (std::size_t at = 0; at + 8 <= data.size();) {
    const std::uint32_t pid = U32(data, at);
    const std::size_t length = U32(data, at + 4);
    if (at + 8 + length > data.size()) break;
    const std::string records = data.substr(at + 8, length);
    at += 8 + length;
    Replay& run = runs[pid];
    for (std::size_t r = 0; r + 5 <= records.size();) {
      const char kind = records[r];
      const std::size_t n = U32(records, r + 1);
      const std::string bytes = records.substr(r + 5, n);
      r += 5 + n;
      if (kind == kStreamStart) run = Replay{};
      if (kind == kStreamWhole) {
        run.whole->Feed(bytes);
        run.whole_bytes += bytes;
      }
      if (kind == kStreamSent) {
        run.sent->Feed(bytes);
        run.sent_bytes += bytes;
      }
    }
    if (run.failed) continue;
    ++run.flushes;
    ++compared;
    const std::string difference = ScreenDifference(*run.whole, *run.sent);
    if (difference.empty()) continue;
    run.failed = true;
    constexpr std::size_t kTail = 600;
    auto tail = [](const std::string& s) { return Printable(s.size() > kTail ? s.substr(s.size() - kTail) : s); };
    ADD_FAILURE() << "the caller's screen from the bytes sent is not the screen of the changes encoded whole, at "
                  << "flush " << run.flushes << " of process " << pid << ": " << difference << "\nencoded whole:\n"
                  << run.whole->Dump() << "sent:\n"
                  << run.sent->Dump() << "last bytes encoded whole: \"" << tail(run.whole_bytes)
                  << "\"\nlast bytes sent: \"" << tail(run.sent_bytes) << "\"";
  }
  if (compared > 0) {
    g_compared.screens += compared;
    ++g_compared.sessions;
  }
  if (const char* count_file = getenv("QD_SCREENS_COMPARED_FILE"); count_file != nullptr && compared > 0)
    std::ofstream(count_file, std::ios::app) << compared << "\n";
}

}  // namespace qd::test
