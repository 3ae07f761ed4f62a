#include "door/end_signals.h"

#include <signal.h>

namespace qd {
namespace {

constexpr int kEndSignals[] = {SIGHUP, SIGTERM, SIGINT, SIGQUIT};

volatile sig_atomic_t g_first = 0;
volatile sig_atomic_t g_hang_up = 0;

void OnEndSignal(int signal) {
  if (g_first == 0) g_first = signal;
  if (signal == SIGHUP || signal == SIGTERM) g_hang_up = 1;
}

void SetAction(void (*handler)(int)) {
  struct sigaction sa {};
  sa.sa_handler = handler;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = 0;
  for (int signal : kEndSignals) sigaction(signal, &sa, nullptr);
}

}  // namespace

void InstallEndSignals() {
  SetAction(OnEndSignal);
  signal(SIGPIPE, SIG_IGN);
}

void RestoreDefaultEndSignals() { SetAction(SIG_DFL); }

int EndSignalReceived() { return g_first; }

bool HangUpSignalled() { return g_hang_up != 0; }

void ClearEndSignals() {
  g_first = 0;
  g_hang_up = 0;
}

}  // namespace qd
