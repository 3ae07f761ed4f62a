/*
 * SIGHUP and SIGTERM only set a flag here; the line notices it at its next carrier check or flush.
 */
#include "door/line/hang_up.h"

#include <signal.h>

namespace qd {
namespace {

volatile sig_atomic_t g_hang_up = 0;

void OnHangUp(int) { g_hang_up = 1; }

}  // namespace

void InstallHangUpSignals() {
  struct sigaction sa {};
  sa.sa_handler = OnHangUp;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = 0;
  sigaction(SIGHUP, &sa, nullptr);
  sigaction(SIGTERM, &sa, nullptr);
  signal(SIGPIPE, SIG_IGN);
}

bool HangUpSignalled() { return g_hang_up != 0; }

void ClearHangUpSignal() { g_hang_up = 0; }

}  // namespace qd
