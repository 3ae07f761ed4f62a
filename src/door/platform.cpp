#include "door/platform.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "common/cp437.h"
#include "common/text.h"

#include "door/console/curses_terminal.h"
#include "door/console/renderer_viewer.h"
#include "door/console/viewer.h"
#include "door/visit_clock.h"
#include "door/watch/door_watch.h"

#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>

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
  PresentViewers();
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

bool StandardOutputIsStandardError() {
  struct stat out, err;
  if (fstat(STDOUT_FILENO, &out) != 0 || fstat(STDERR_FILENO, &err) != 0) return false;
  return out.st_dev == err.st_dev && out.st_ino == err.st_ino;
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
  if (p.line) p.line->Flush();
  PresentViewers();
}

void WaitForInput(double max_seconds) {
  Platform& p = ThePlatform();
  ShowOutput();
  // Kept between waits, so that a wait allocates nothing.
  static std::vector<pollfd> fds;
  fds.clear();
  if (p.keyboard && p.keyboard->PollFd() >= 0) fds.push_back(pollfd{p.keyboard->PollFd(), POLLIN, 0});
  if (p.line && p.line->PollFd() >= 0) fds.push_back(pollfd{p.line->PollFd(), POLLIN, 0});
  // Output the caller has not taken yet goes on as soon as there is room.
  if (p.line && p.line->OutputPollFd() >= 0) fds.push_back(pollfd{p.line->OutputPollFd(), POLLOUT, 0});
  AddWatchPollFds(&fds);
  if (fds.empty()) {
    p.clock->Sleep(max_seconds);
    return;
  }
  max_seconds = std::min(max_seconds, SecondsToWatchDeadline());
  if (poll(fds.data(), fds.size(), static_cast<int>(std::lround(max_seconds * 1000))) >= 0) ServiceWatch(fds);
}

}  // namespace qd
