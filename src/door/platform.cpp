#include "door/platform.h"

#include <memory>

#include "door/console/curses_terminal.h"

#include <poll.h>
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
}  // namespace

bool AttachSysopTerminal() {
  if (g_curses) return true;
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) return false;
  g_curses = std::make_unique<CursesSession>();
  g_curses_keyboard = g_curses->MakeKeyboard();
  Platform& p = ThePlatform();
  p.console->SetRenderer(g_curses->MakeRenderer());
  p.keyboard = g_curses_keyboard.get();
  p.console->Present();
  return true;
}

void DetachSysopTerminal() {
  if (!g_curses) return;
  ThePlatform().console->SetRenderer(nullptr);
  g_curses.reset();
}

void WaitForInput(double max_seconds) {
  Platform& p = ThePlatform();
  if (p.console) p.console->Present();
  pollfd fds[2];
  int n = 0;
  if (p.keyboard && p.keyboard->PollFd() >= 0) fds[n++] = pollfd{p.keyboard->PollFd(), POLLIN, 0};
  if (p.line && p.line->PollFd() >= 0) fds[n++] = pollfd{p.line->PollFd(), POLLIN, 0};
  if (n == 0) {
    p.clock->Sleep(max_seconds);
    return;
  }
  poll(fds, static_cast<nfds_t>(n), static_cast<int>(std::lround(max_seconds * 1000)));
}

}  // namespace qd
