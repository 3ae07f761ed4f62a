#include "door/platform.h"

#include <poll.h>
#include <sys/stat.h>
#include <syslog.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "common/cp437.h"
#include "common/text.h"
#include "door/console/curses_terminal.h"
#include "door/console/renderer_viewer.h"
#include "door/console/viewer.h"
#include "door/end_signals.h"
#include "door/line/line_viewer.h"

namespace qd {

Platform& ThePlatform() {
  static Platform platform;
  return platform;
}

namespace {
std::unique_ptr<CursesSession> g_curses;
std::unique_ptr<Keyboard> g_curses_keyboard;
std::unique_ptr<RendererViewer> g_terminal_viewer;
// Lines for standard error that wait while curses owns the terminal.
std::vector<std::string> g_held_errors;
// A day: longer than any deadline of a wait, within poll()'s time-out range.
constexpr int kLongestPollMs = 86400 * 1000;

void WriteAll(int fd, const std::string& text) {
  for (std::size_t done = 0; done < text.size();) {
    ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
}
}  // namespace

bool AttachSysopTerminal() {
  if (g_curses) return true;
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) return false;
  g_curses = std::make_unique<CursesSession>();
  g_curses_keyboard = g_curses->MakeKeyboard();
  Platform& p = ThePlatform();
  g_terminal_viewer = std::make_unique<RendererViewer>(g_curses->MakeRenderer());
  AddViewer(g_terminal_viewer.get());
  p.keyboard = g_curses_keyboard.get();
  PresentViewers(*p.console);
  return true;
}

bool SysopTerminalMonochrome() { return g_terminal_viewer && g_terminal_viewer->Monochrome(); }

void DetachSysopTerminal() {
  if (g_curses) {
    RemoveViewer(g_terminal_viewer.get());
    g_terminal_viewer.reset();
    g_curses.reset();
  }
  for (const std::string& line : g_held_errors) WriteAll(STDERR_FILENO, line + "\n");
  g_held_errors.clear();
}

void WriteStandardError(const std::string& line) {
  if (g_curses && isatty(STDERR_FILENO)) {
    g_held_errors.push_back(line);
    return;
  }
  WriteAll(STDERR_FILENO, line + "\n");
}

void WriteStandardOutput(const std::string& text) { WriteAll(STDOUT_FILENO, text); }

bool StandardOutputIsStandardError() { return StandardErrorIs(STDOUT_FILENO); }

bool StandardErrorIs(int fd) {
  struct stat other, err;
  if (fd < 0 || fstat(fd, &other) != 0 || fstat(STDERR_FILENO, &err) != 0) return false;
  return other.st_dev == err.st_dev && other.st_ino == err.st_ino;
}

bool StandardErrorIsPath(const std::string& path) {
  struct stat other, err;
  if (stat(path.c_str(), &other) != 0 || fstat(STDERR_FILENO, &err) != 0) return false;
  return other.st_dev == err.st_dev && other.st_ino == err.st_ino;
}

void WriteSystemLog(const std::string& line) {
  openlog("quorrel-draw", LOG_PID | LOG_NDELAY, LOG_USER);
  syslog(LOG_ERR, "%s", line.c_str());
  closelog();
}

void PrintConsoleTranscript() {
  const Console& con = *ThePlatform().console;
  std::vector<std::string> rows;
  for (int r = 1; r <= kScreenRows; ++r) {
    std::string row;
    for (int c = 1; c <= kScreenCols; ++c) row += static_cast<char>(con.At(r, c).ch);
    rows.push_back(TrimRight(row));
  }
  while (!rows.empty() && rows.back().empty()) rows.pop_back();
  std::string out;
  for (const std::string& row : rows) out += Cp437ToUtf8(row) + "\n";
  WriteAll(STDOUT_FILENO, out);
}

void ShowOutput() {
  Platform& p = ThePlatform();
  // What changed on the caller's screen is queued first.
  if (p.console) TheLineViewer().Present(*p.console);
  if (p.line) p.line->Flush();
  if (p.console) PresentViewers(*p.console);
}

namespace {

WaitSource* g_wait_source = nullptr;

// What a wait watches: the sysop's keys (when it waits for keys), the
// caller's bytes (when it waits for keys or for the caller's bytes alone),
// room on the line for output the caller has not taken yet, and the signals
// that end the door. A new source of wake-ups joins this list.
struct Watched {
  std::vector<pollfd> fds;
  int line_input = -1;   // the caller's bytes in `fds`, -1 when not watched
  int end_signals = -1;  // the signal pipe in `fds`
};

// Fills `w` afresh; its list keeps its storage, so that a key's wait
// allocates nothing once the list has grown to its size.
void WatchDescriptors(bool for_keys, bool for_line, Watched* w) {
  Platform& p = ThePlatform();
  w->fds.clear();
  w->line_input = w->end_signals = -1;
  auto watch = [w](int fd, short events) {
    if (fd < 0) return -1;
    w->fds.push_back(pollfd{fd, events, 0});
    return static_cast<int>(w->fds.size()) - 1;
  };
  if (for_keys && p.keyboard) watch(p.keyboard->PollFd(), POLLIN);
  if (for_line && p.line) w->line_input = watch(p.line->PollFd(), POLLIN);
  if (p.line) watch(p.line->OutputPollFd(), POLLOUT);
  // The wait source (the node's watch socket and its watchers, when the
  // visit has them): what arrives there is taken at once, in any wait.
  if (g_wait_source) g_wait_source->AddPollFds(&w->fds);
}

// What poll() found at `at` (any event when it did not say: interrupted).
bool Found(const Watched& w, int at, bool polled, short events) {
  return at >= 0 && (!polled || (w.fds[static_cast<std::size_t>(at)].revents & events) != 0);
}

// Sleeps until `max_seconds` have passed or something watched happens.
void Wait(double max_seconds, bool for_keys, bool for_line) {
  ShowOutput();
  static Watched w;
  WatchDescriptors(for_keys, for_line, &w);
  Line* line = ThePlatform().line;
  // With nothing to watch (a fake platform, a console without keys and no
  // line) the clock sleeps: a fake clock just moves on.
  if (w.fds.empty()) {
    ThePlatform().clock->Sleep(max_seconds);
    if (line) line->InputMayWait(true);
    return;
  }
  if (EndSignalWakeFd() >= 0) {
    w.end_signals = static_cast<int>(w.fds.size());
    w.fds.push_back(pollfd{EndSignalWakeFd(), POLLIN, 0});
  }
  // The screen just shown is due to the watchers a moment later.
  if (g_wait_source) max_seconds = std::min(max_seconds, g_wait_source->SecondsToDeadline());
  // Rounded up, so that the wait does not end just before its deadline.
  const double ms = std::ceil(std::max(max_seconds, 0.0) * 1000);
  const int timeout_ms = ms >= kLongestPollMs ? kLongestPollMs : static_cast<int>(ms);
  const bool polled = (g_curses ? g_curses->Poll(w.fds.data(), w.fds.size(), timeout_ms)
                                : poll(w.fds.data(), w.fds.size(), timeout_ms)) >= 0;
  // Each is read only when poll() found something there: the line reads
  // its bytes once for what was found (and looks once when it was not
  // watched), the signal pipe holds a byte only after a signal.
  if (line) line->InputMayWait(w.line_input < 0 || Found(w, w.line_input, polled, POLLIN | POLLHUP | POLLERR | POLLNVAL));
  if (Found(w, w.end_signals, polled, POLLIN)) TakeEndSignalWakes();
  if (g_wait_source) g_wait_source->Service(w.fds);
}

}  // namespace

void SetWaitSource(WaitSource* source) { g_wait_source = source; }

Key TakeWaitSourceKey() { return g_wait_source ? g_wait_source->TakeKey() : Key(); }

void WaitForInput(double max_seconds) { Wait(max_seconds, true, true); }

void WaitForCallerBytes(double max_seconds) { Wait(max_seconds, false, true); }

void WaitForOutputRoom(double max_seconds) { Wait(max_seconds, false, false); }

}  // namespace qd
