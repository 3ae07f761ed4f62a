// node_probe: what one node costs, measured on the built game with a remote
// caller on a pseudo-terminal, each figure beside a reference taken in the
// same run (so that the difference holds on a loaded machine):
//
//   idle     a node waiting at the start menu: CPU time, wake-ups and system
//            calls over the wait, beside a process blocked in poll() with no
//            time-out (the floor) and one polling every 250 ms, over the
//            same time
//   startup  exec to the first byte of the welcome screen, beside the exec
//            of /bin/true to its end (medians; the runs alternate)
//   latency  a bet change ("8" at the table) to the first byte of the
//            answer, beside the same on a node the sysop watches with WATCH
//            and a byte echoed by `cat` on a pseudo-terminal in raw mode
//            (the three alternate, each after the same pause, all on one
//            CPU with the probe; the keys fall into rounds, and each median
//            is the least of its rounds' medians); the CPU time a key costs
//            the node and a byte the echo
//   calls    the system calls of the same bet changes and of the same
//            echoes, counted by strace (when installed) on their own run,
//            as strace slows what it traces; the traces are kept in the
//            folder of --traces (default: the working directory)
//
// Prints one "name value" line per figure on standard output (seconds unless
// the name says otherwise); progress goes to standard error.
//
//   node_probe [--idle-seconds N] [--startups N] [--keys N] [--traces DIR]
//              [--only startup|latency|calls|idle] [--game PATH]
//              [--key-pause-us N]
//
// --game runs another build's quorrel-draw (with this build's data files),
// to compare two builds figure by figure.
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "caller_game.h"
#include "pty_program.h"
#include "system_calls.h"

namespace qd::bench {
namespace {

struct Options {
  // Longer than a minute: a node at the start menu wakes once a minute,
  // when the minutes left on its status line change.
  int idle_seconds = 130;
  int startups = 21;
  // Enough keys that the medians hold still on a machine other work loads.
  int keys = 1001;
  std::string traces = ".";
  std::string only;  // one measurement alone; empty: all of them
  std::string game;  // another build's program
  // Between one key's answer and the next key (and before each echo): a
  // caller's pause. Shorter pauses leave the caches warm, which shows how
  // much of a key is the cost of code that has slept.
  Micros key_pause{3000};
};

// The game of the options: this build's, or the one of --game.
void UseGame(const Options& o, CallerGame* game) {
  if (!o.game.empty()) game->SetProgram(o.game);
}

// The key latency's rounds: a burst of someone else's work on the CPU that
// spoils one round leaves the others, and key and echo take their least
// disturbed round alike.
constexpr int kLatencyRounds = 5;

void Print(const char* name, double value) { std::printf("%s %.9g\n", name, value); }

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Times taken in rounds, in the order taken: the least of the rounds'
// medians, and every time together for the percentiles.
class Rounds {
 public:
  explicit Rounds(int total) : per_round_((total + kLatencyRounds - 1) / kLatencyRounds) {}
  void Add(double seconds) {
    if (rounds_.empty() || static_cast<int>(rounds_.back().size()) == per_round_) rounds_.emplace_back();
    rounds_.back().push_back(seconds);
    all_.push_back(seconds);
  }
  double LeastMedian() const;
  const std::vector<double>& all() const { return all_; }
  // The rounds' medians, in microseconds, for the record of the run.
  std::string Medians() const;

 private:
  int per_round_;
  std::vector<std::vector<double>> rounds_;
  std::vector<double> all_;
};

double Rounds::LeastMedian() const {
  double least = 0;
  for (const std::vector<double>& round : rounds_) {
    const double median = Median(round);
    if (least == 0 || median < least) least = median;
  }
  return least;
}

std::string Rounds::Medians() const {
  std::string text;
  for (const std::vector<double>& round : rounds_) {
    char one[32];
    std::snprintf(one, sizeof one, "%s%.1f", text.empty() ? "" : " ", Median(round) * 1e6);
    text += one;
  }
  return text;
}

double Percentile90(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() * 9 / 10];
}

[[noreturn]] void Give(const std::string& why) {
  std::fprintf(stderr, "node_probe: %s\n", why.c_str());
  std::exit(1);
}

// A process started beside the node that waits in poll() for ever: with no
// time-out (`interval_ms` -1), or waking every `interval_ms`.
class PollingProcess {
 public:
  explicit PollingProcess(int interval_ms) {
    pid_ = fork();
    if (pid_ == 0) {
      for (;;) poll(nullptr, 0, interval_ms);
    }
  }
  ~PollingProcess() {
    kill(pid_, SIGKILL);
    int status;
    waitpid(pid_, &status, 0);
  }
  pid_t pid() const { return pid_; }

 private:
  pid_t pid_;
};

void MeasureIdle(const Options& o) {
  std::fprintf(stderr, "node_probe: idle node at the start menu, %d s...\n", o.idle_seconds);
  CallerGame game;
  UseGame(o, &game);
  PtyProgram node(game.GameLaunch());
  if (!ReachStartMenu(node)) Give("the game did not reach the start menu");
  const std::size_t bytes_before = node.received().size();
  PollingProcess floor(-1), quarter(250);
  const ProcessCounters before = CountersOf(node.pid());
  const ProcessCounters floor_before = CountersOf(floor.pid()), quarter_before = CountersOf(quarter.pid());
  const TimePoint from = SteadyClock::now();
  std::this_thread::sleep_for(std::chrono::seconds(o.idle_seconds));
  const ProcessCounters after = CountersOf(node.pid());
  const ProcessCounters floor_after = CountersOf(floor.pid()), quarter_after = CountersOf(quarter.pid());
  const double span = Seconds(SteadyClock::now() - from);
  node.Drain();
  Print("idle_seconds", span);
  Print("idle_cpu", static_cast<double>(after.cpu_ns - before.cpu_ns) / 1e9);
  Print("idle_wakeups", static_cast<double>(after.wakeups - before.wakeups));
  Print("idle_read_calls", static_cast<double>(after.read_calls - before.read_calls));
  Print("idle_write_calls", static_cast<double>(after.write_calls - before.write_calls));
  Print("idle_bytes_to_caller", static_cast<double>(node.received().size() - bytes_before));
  Print("idle_resident_kb", static_cast<double>(after.resident_kb));
  Print("poll_floor_cpu", static_cast<double>(floor_after.cpu_ns - floor_before.cpu_ns) / 1e9);
  Print("poll_floor_wakeups", static_cast<double>(floor_after.wakeups - floor_before.wakeups));
  Print("poll_250ms_cpu", static_cast<double>(quarter_after.cpu_ns - quarter_before.cpu_ns) / 1e9);
  Print("poll_250ms_wakeups", static_cast<double>(quarter_after.wakeups - quarter_before.wakeups));
}

void MeasureStartUp(const Options& o) {
  std::fprintf(stderr, "node_probe: start-up, %d runs beside /bin/true...\n", o.startups);
  CallerGame game;
  UseGame(o, &game);
  const Launch reference{.argv = {"/bin/true"}, .dir = game.dir().path(), .env = game.GameLaunch().env};
  std::vector<double> node_times, true_times;
  // The first run of each warms the page cache and is not counted.
  for (int run = -1; run < o.startups; ++run) {
    {
      PtyProgram node(game.GameLaunch());
      std::optional<TimePoint> first = node.WaitForOutput(Millis(10000));
      if (!first) Give("no welcome screen from the game");
      if (run >= 0) node_times.push_back(Seconds(*first - node.started()));
      node.WaitFor("to continue", 0, Millis(10000));
      if (run == 0 && node.received().find("to continue") == std::string::npos) Give("no welcome screen");
    }
    {
      PtyProgram truth(reference);
      truth.WaitExit();
      if (run >= 0) true_times.push_back(Seconds(SteadyClock::now() - truth.started()));
    }
  }
  Print("startup_median", Median(node_times));
  Print("startup_p90", Percentile90(node_times));
  Print("true_median", Median(true_times));
  Print("true_p90", Percentile90(true_times));
}

// One bet change on `node`: seconds from the key to the first byte of the
// answer, once the whole answer has come.
double BetChange(PtyProgram& node, BetScreen* screen, int* bet, Micros pause) {
  // Time for the game to be back in its wait before the next key.
  std::this_thread::sleep_for(pause);
  node.Drain();
  *bet = (*bet + 1) % 5;
  const TimePoint sent = SteadyClock::now();
  node.Send("8");
  std::optional<TimePoint> first = node.WaitForOutput(Millis(5000));
  if (!first) Give("no answer to a bet change");
  const TimePoint deadline = SteadyClock::now() + Millis(5000);
  for (screen->Follow(node); !screen->Selected(kBetAmounts[*bet]); screen->Follow(node)) {
    const auto left = std::chrono::duration_cast<Millis>(deadline - SteadyClock::now());
    if (left.count() < 0 || !node.WaitForOutput(left)) Give("a bet change was not answered as expected");
  }
  return Seconds(*first - sent);
}

// The probe and what it starts from now on run on one CPU (the last), until
// the object goes. Otherwise a round trip's time depends on where the
// scheduler puts the answering process: on the probe's CPU, or on the other
// one, woken from idle or behind someone else's work; each process gets a
// different draw, and the ratio of two medians swings far both ways.
class OneCpu {
 public:
  OneCpu() {
    sched_getaffinity(0, sizeof before_, &before_);
    cpu_set_t one;
    CPU_ZERO(&one);
    for (int cpu = CPU_SETSIZE - 1; cpu >= 0; --cpu) {
      if (!CPU_ISSET(cpu, &before_)) continue;
      CPU_SET(cpu, &one);
      break;
    }
    if (sched_setaffinity(0, sizeof one, &one) != 0) Give("could not keep to one CPU");
  }
  ~OneCpu() { sched_setaffinity(0, sizeof before_, &before_); }

 private:
  cpu_set_t before_;
};

// Two nodes at the table, one of them watched by the sysop's WATCH (which
// draws every change on its own terminal); their keys alternate with each
// other and with the echoes, so that load falls on all three alike.
void MeasureKeyLatency(const Options& o) {
  std::fprintf(stderr, "node_probe: key latency, %d bet changes on a node, on a watched node, beside echoes...\n", o.keys);
  const OneCpu one_cpu;
  CallerGame plain_game, watched_game;
  UseGame(o, &plain_game);
  UseGame(o, &watched_game);
  PtyProgram plain(plain_game.GameLaunch()), watched(watched_game.GameLaunch());
  if (!ReachStartMenu(plain) || !ReachBetStage(plain) || !ReachStartMenu(watched) || !ReachBetStage(watched))
    Give("the game did not reach the table");
  Launch watch_launch = watched_game.GameLaunch();
  watch_launch.argv = {watch_launch.argv.front(), "WATCH"};
  PtyProgram watcher(watch_launch);
  if (!watcher.WaitFor("[F10]=BBS", 0, Millis(10000))) Give("WATCH did not show the node");
  PtyEcho echo;
  Rounds plain_times(o.keys), watched_times(o.keys), echo_times(o.keys);
  int plain_bet = 0, watched_bet = 0;
  BetScreen plain_screen, watched_screen;
  const ProcessCounters plain_before = CountersOf(plain.pid()), echo_before = CountersOf(echo.pid());
  for (int key = 0; key < o.keys; ++key) {
    // Which node goes first changes every time, so that neither gains by
    // its place.
    if (key % 2 == 0) plain_times.Add(BetChange(plain, &plain_screen, &plain_bet, o.key_pause));
    watcher.Drain();
    watched_times.Add(BetChange(watched, &watched_screen, &watched_bet, o.key_pause));
    if (key % 2 == 1) plain_times.Add(BetChange(plain, &plain_screen, &plain_bet, o.key_pause));
    // The echo after the same pause as a key: a process that has slept as
    // long wakes as slowly.
    std::this_thread::sleep_for(o.key_pause);
    echo_times.Add(echo.RoundTrip());
  }
  const ProcessCounters plain_after = CountersOf(plain.pid()), echo_after = CountersOf(echo.pid());
  watcher.Drain();
  if (watcher.received().find("Bank:") == std::string::npos) Give("WATCH did not show the table");
  Print("key_median", plain_times.LeastMedian());
  Print("key_p90", Percentile90(plain_times.all()));
  Print("key_watched_median", watched_times.LeastMedian());
  Print("key_watched_p90", Percentile90(watched_times.all()));
  Print("pty_echo_median", echo_times.LeastMedian());
  Print("pty_echo_p90", Percentile90(echo_times.all()));
  std::printf("key_round_medians_us %s\n", plain_times.Medians().c_str());
  std::printf("pty_echo_round_medians_us %s\n", echo_times.Medians().c_str());
  // CPU time a key costs the node, and a byte the echo.
  Print("key_cpu", static_cast<double>(plain_after.cpu_ns - plain_before.cpu_ns) / 1e9 / o.keys);
  Print("pty_echo_cpu", static_cast<double>(echo_after.cpu_ns - echo_before.cpu_ns) / 1e9 / o.keys);
}

// The system calls of bet changes and of echoes, each counted by strace
// attached for `keys` of them.
void MeasureSystemCalls(const Options& o) {
  if (!StraceAvailable()) {
    std::fprintf(stderr, "node_probe: no strace, no count of system calls\n");
    return;
  }
  std::fprintf(stderr, "node_probe: system calls of %d bet changes and of %d echoes...\n", o.keys, o.keys);
  CallerGame game;
  UseGame(o, &game);
  PtyProgram node(game.GameLaunch());
  if (!ReachStartMenu(node) || !ReachBetStage(node)) Give("the game did not reach the table");
  int bet = 0;
  BetScreen screen;
  SystemCallCounter node_calls(node.pid(), o.traces + "/key-calls.strace");
  for (int key = 0; key < o.keys; ++key) BetChange(node, &screen, &bet, o.key_pause);
  // The last answer is read whole: the node is back in its wait.
  std::this_thread::sleep_for(Millis(20));
  const std::map<std::string, long> key_calls = node_calls.Stop();
  PtyEcho echo;
  SystemCallCounter echo_counter(echo.pid(), o.traces + "/echo-calls.strace");
  for (int key = 0; key < o.keys; ++key) echo.RoundTrip();
  const std::map<std::string, long> echo_calls = echo_counter.Stop();
  if (key_calls.empty() || echo_calls.empty()) Give("strace counted nothing");
  Print("key_calls", static_cast<double>(TotalCalls(key_calls)) / o.keys);
  std::printf("key_calls_each %s\n", CallsPer(key_calls, o.keys).c_str());
  Print("echo_calls", static_cast<double>(TotalCalls(echo_calls)) / o.keys);
  std::printf("echo_calls_each %s\n", CallsPer(echo_calls, o.keys).c_str());
}

Options ReadOptions(int argc, char** argv) {
  Options o;
  for (int i = 1; i + 1 < argc; i += 2) {
    const int value = std::atoi(argv[i + 1]);
    if (std::strcmp(argv[i], "--traces") == 0) o.traces = argv[i + 1];
    else if (std::strcmp(argv[i], "--only") == 0) o.only = argv[i + 1];
    else if (std::strcmp(argv[i], "--game") == 0) o.game = argv[i + 1];
    else if (std::strcmp(argv[i], "--idle-seconds") == 0) o.idle_seconds = value;
    else if (std::strcmp(argv[i], "--startups") == 0) o.startups = value;
    else if (std::strcmp(argv[i], "--keys") == 0) o.keys = value;
    else if (std::strcmp(argv[i], "--key-pause-us") == 0) o.key_pause = Micros(value);
    else Give(std::string("unknown option ") + argv[i]);
  }
  if (o.idle_seconds < 1 || o.startups < 1 || o.keys < 1) Give("counts must be at least 1");
  return o;
}

}  // namespace
}  // namespace qd::bench

int main(int argc, char** argv) {
  using namespace qd::bench;
  const Options options = ReadOptions(argc, argv);
  const std::pair<const char*, void (*)(const Options&)> measurements[] = {
      {"startup", MeasureStartUp}, {"latency", MeasureKeyLatency}, {"calls", MeasureSystemCalls}, {"idle", MeasureIdle}};
  bool measured = false;
  for (const auto& [name, measure] : measurements) {
    if (!options.only.empty() && options.only != name) continue;
    measure(options);
    measured = true;
  }
  if (!measured) Give("no measurement is called " + options.only);
  return 0;
}
