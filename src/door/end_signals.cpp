#include "door/end_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace qd {
namespace {

// Every signal whose default action ends the process and that a handler
// can take, but those the kernel raises for a fault of the program itself
// (SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGTRAP, SIGSYS) and SIGABRT: after such
// a fault nothing the door holds can be trusted to be saved, and a handler
// that returns would only meet the fault again. The real-time signals
// follow, from SIGRTMIN (the C library keeps those below it).
constexpr int kNamedEndSignals[] = {SIGHUP,  SIGTERM,   SIGINT,  SIGQUIT, SIGUSR1, SIGUSR2,   SIGALRM,
                                    SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ, SIGPOLL, SIGSTKFLT, SIGPWR};
constexpr int kNamedEndSignalCount = sizeof kNamedEndSignals / sizeof kNamedEndSignals[0];
// Room for every real-time signal the kernel can have.
constexpr int kMaxEndSignals = kNamedEndSignalCount + 64;

// The signals handled, in the order above.
int EndSignalAt(int i) { return i < kNamedEndSignalCount ? kNamedEndSignals[i] : SIGRTMIN + (i - kNamedEndSignalCount); }
int EndSignalCount() { return kNamedEndSignalCount + std::min(SIGRTMAX - SIGRTMIN + 1, 64); }

volatile sig_atomic_t g_first = 0;
volatile sig_atomic_t g_hang_up = 0;
// The actions the program was started with, given back by RestoreEndSignals.
struct sigaction g_found[kMaxEndSignals];
bool g_installed = false;
// A pipe the handler writes a byte into, so that a wait in poll() wakes for
// a signal even when it arrives just before the wait begins.
int g_wake[2] = {-1, -1};

void OnEndSignal(int signal) {
  if (g_first == 0) g_first = signal;
  if (signal == SIGHUP || signal == SIGTERM) g_hang_up = 1;
  if (g_wake[1] >= 0) {
    const int saved = errno;
    [[maybe_unused]] ssize_t n = write(g_wake[1], "s", 1);
    errno = saved;
  }
}

void OpenWakePipe() {
  if (g_wake[0] >= 0) return;
  if (pipe2(g_wake, O_NONBLOCK | O_CLOEXEC) != 0) g_wake[0] = g_wake[1] = -1;
}

}  // namespace

void InstallEndSignals() {
  if (g_installed) return;  // the actions found stay those of the start
  OpenWakePipe();
  struct sigaction sa {};
  sa.sa_handler = OnEndSignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = 0;
  for (int i = 0; i < EndSignalCount(); ++i) {
    sigaction(EndSignalAt(i), nullptr, &g_found[i]);
    // A signal the program was started to ignore (a background job's
    // SIGINT and SIGQUIT, a SIGHUP under nohup) stays ignored.
    if (g_found[i].sa_handler != SIG_IGN) sigaction(EndSignalAt(i), &sa, nullptr);
  }
  g_installed = true;
  signal(SIGPIPE, SIG_IGN);
}

void RestoreEndSignals() {
  if (!g_installed) return;
  for (int i = 0; i < EndSignalCount(); ++i) sigaction(EndSignalAt(i), &g_found[i], nullptr);
  g_installed = false;
}

int EndSignalReceived() { return g_first; }

bool HangUpSignalled() { return g_hang_up != 0; }

int EndSignalWakeFd() { return g_wake[0]; }

void TakeEndSignalWakes() {
  if (g_wake[0] < 0) return;
  char bytes[64];
  while (read(g_wake[0], bytes, sizeof bytes) > 0) {
  }
}

void ClearEndSignals() {
  g_first = 0;
  g_hang_up = 0;
}

}  // namespace qd
