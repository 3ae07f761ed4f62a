// visit_probe: whole visits of the built game by a remote caller (the node
// of node_probe), in months of 0, 10,000, 100,000 and 1,000,000 players
// (BigMonth), each figure beside the time of reading the player file once
// (the rollover beside copying it), measured in turn with the visits:
//
//   menu_known  the welcome screen's key to the start menu drawn, for a
//               caller whose record is the file's last
//   menu_new    the same for a caller the file does not hold yet
//   card        "1" at the scores menu to the score card's first page
//   history     last month's key at the chooser to its first page
//   close       a hang-up (SIGHUP) to the program's end: the record saved
//               and both bulletins written
//   rollover    the welcome key to the start menu on the first visit of a
//               new month: the month ranked, archived and closed
//   copy_once   the player file copied by a plain copy (read and write in
//               blocks, then fsync): the rollover's reference
//
// The goals of the close and the rollover hold in every run, so each run's
// ratio is taken to the reference measured beside it (the mean of the reads
// just before and just after the known caller's visit, the copy just after
// the closing visit), and the worst of the runs is printed:
// close_cpu_worst_ratio (CPU times) and rollover_worst_ratio (wall times).
// Each run's ratios go to standard error.
//
// Memory: <figure>_peak_kb is the most resident memory the visit's process
// had held by the end of that step (VmHWM; at the program's end,
// ru_maxrss), the largest over the runs: the close's is the known caller's
// whole visit, score card and history included. idle_kb is the known
// caller's resident memory at the start menu, after the lookup, and
// idle_after_lists_kb at the scores menu after the score card and the
// history: what a node waiting there holds.
//
// Each time is taken twice: the wall time the caller waits, and the CPU
// time the node spends meanwhile (the reference's own CPU time for reading
// the file), which moves less with the load of a shared machine.
//
// Prints "p<players>_<figure> value" lines (medians of the runs, in seconds,
// "_cpu" for CPU times; memory the largest, in kilobytes) on standard
// output; progress goes to standard error.
//
//   visit_probe [--players N,N,...] [--runs N] [--game PATH]
//
// --game runs another build's quorrel-draw (with this build's data files),
// to compare two builds figure by figure.
#include <signal.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "big_month.h"
#include "caller_game.h"
#include "pty_program.h"

namespace qd::bench {
namespace {

constexpr Millis kStep{60000};  // a step that takes longer has failed
constexpr Millis kQuiet{150};
constexpr char kStartMenu[] = "Back To The BBS";
constexpr char kScoresMenu[] = "Done With The Scores";
constexpr char kMonthChooser[] = "Back To The Scores Menu";

struct Options {
  std::vector<long> players = {0, 10000, 100000, 1000000};
  int runs = 5;
  std::string game;  // another build's program
};

[[noreturn]] void Give(const std::string& why) {
  std::fprintf(stderr, "visit_probe: %s\n", why.c_str());
  std::exit(1);
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// One figure over the runs: its times, and the visit's peak memory by then.
struct Times {
  std::vector<double> wall, cpu;
  long peak_kb = 0;
  void Add(double wall_s, double cpu_s, long peak) {
    wall.push_back(wall_s);
    cpu.push_back(cpu_s);
    peak_kb = std::max(peak_kb, peak);
  }
};

// The figures of one month, gathered over the runs.
struct Figures {
  Times read_once, copy_once, menu_known, menu_new, card, history, close, rollover;
  long idle_kb = 0, idle_after_lists_kb = 0;
};

double CpuSeconds(pid_t pid) { return static_cast<double>(CountersOf(pid).cpu_ns) / 1e9; }

// Sends `keys` once the screen is complete and waits for `marker` (drawn
// after the keys); adds the time until it arrived to `times`.
void Step(PtyProgram& node, const std::string& keys, const std::string& marker, Times* times = nullptr) {
  node.WaitQuiet(kQuiet, kStep);
  const std::size_t from = node.received().size();
  const double cpu = CpuSeconds(node.pid());
  const TimePoint sent = SteadyClock::now();
  node.Send(keys);
  if (!node.WaitFor(marker, from, kStep)) Give("no \"" + marker + "\" after \"" + keys + "\"");
  if (!times) return;
  const ProcessCounters after = CountersOf(node.pid());
  times->Add(Seconds(node.last_output() - sent), static_cast<double>(after.cpu_ns) / 1e9 - cpu, after.peak_kb);
}

void Welcome(PtyProgram& node) {
  if (!node.WaitFor("to continue", 0, kStep)) Give("no welcome screen");
}

// Quits at the start menu before playing: nothing is saved.
void Quit(PtyProgram& node) {
  node.WaitQuiet(kQuiet, kStep);
  node.Send("4");
  node.WaitQuiet(kQuiet, kStep);
  node.Send("Y");
  node.WaitExit();
}

void KnownCallersVisit(const CallerGame& game, const BigMonth& month, Figures* f) {
  PtyProgram node(game.GameLaunch());
  Welcome(node);
  Step(node, " ", kStartMenu, &f->menu_known);
  node.WaitQuiet(kQuiet, kStep);
  f->idle_kb = std::max(f->idle_kb, static_cast<long>(CountersOf(node.pid()).resident_kb));
  // One page holds ten players; a longer list asks to go on.
  const std::string first_page = month.records() > 10 ? "]ontinue" : "Press any key";
  Step(node, "2", kScoresMenu);
  Step(node, "1", first_page, &f->card);
  Step(node, "A", kScoresMenu);
  Step(node, "3", kMonthChooser);
  Step(node, month.HistoryKey(), first_page, &f->history);
  // "A" aborts a long listing (back to the scores menu) or ends a short one
  // (back to the chooser).
  if (month.records() > 10) {
    Step(node, "A", kScoresMenu);
  } else {
    Step(node, "A", kMonthChooser);
    Step(node, "Q", kScoresMenu);
  }
  node.WaitQuiet(kQuiet, kStep);
  f->idle_after_lists_kb = std::max(f->idle_after_lists_kb, static_cast<long>(CountersOf(node.pid()).resident_kb));
  const double cpu = CpuSeconds(node.pid());
  const TimePoint hung_up = SteadyClock::now();
  node.Signal(SIGHUP);
  const rusage usage = node.WaitExit();
  const double wall = Seconds(SteadyClock::now() - hung_up);
  const double total_cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  f->close.Add(wall, total_cpu - cpu, usage.ru_maxrss);
}

void NewCallersVisit(const CallerGame& game, int visit, Figures* f) {
  game.SetCaller("Bench Newcomer " + std::to_string(visit));
  PtyProgram node(game.GameLaunch());
  Welcome(node);
  Step(node, " ", kStartMenu, &f->menu_new);
  Quit(node);
  game.SetCaller(kBenchCaller);
}

void MonthClosingVisit(const CallerGame& game, const BigMonth& month, Figures* f) {
  month.Restore();
  month.EndTheMonth();
  PtyProgram node(game.GameLaunch());
  Welcome(node);
  Step(node, " ", kStartMenu, &f->rollover);
  Quit(node);
}

void Print(long players, const std::string& name, double value) {
  std::printf("p%ld_%s %.9g\n", players, name.c_str(), value);
}

void Print(long players, const std::string& name, const Times& times) {
  Print(players, name, Median(times.wall));
  Print(players, name + "_cpu", Median(times.cpu));
  if (times.peak_kb > 0) Print(players, name + "_peak_kb", static_cast<double>(times.peak_kb));
}

// The largest ratio of a run's figure to the reference measured in that
// run; each run's ratio (figure / reference) goes to standard error.
double WorstRatio(long players, const char* what, const std::vector<double>& figures,
                  const std::vector<double>& references) {
  double worst = 0;
  std::fprintf(stderr, "visit_probe: %ld players, %s, each run:", players, what);
  for (std::size_t r = 0; r < figures.size() && r < references.size(); ++r) {
    const double ratio = figures[r] / references[r];
    std::fprintf(stderr, " %.2f (%.2f / %.2f ms)", ratio, figures[r] * 1e3, references[r] * 1e3);
    worst = std::max(worst, ratio);
  }
  std::fprintf(stderr, "\n");
  return worst;
}

double ProcessCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

void ReadOnce(const BigMonth& month, Figures* f) {
  const double cpu = ProcessCpuSeconds();
  const double wall = month.ReadOnce();
  f->read_once.Add(wall, ProcessCpuSeconds() - cpu, 0);
}

void CopyOnce(const BigMonth& month, Figures* f) {
  const double cpu = ProcessCpuSeconds();
  const double wall = month.CopyOnce();
  f->copy_once.Add(wall, ProcessCpuSeconds() - cpu, 0);
}

void MeasureMonth(long players, const Options& o) {
  const int runs = o.runs;
  std::fprintf(stderr, "visit_probe: %ld players, %d runs...\n", players, runs);
  CallerGame game;
  if (!o.game.empty()) game.SetProgram(o.game);
  const BigMonth month(game, players);
  Figures f;
  month.ReadOnce();  // the file as the visits find it: in the page cache
  for (int run = 0; run < runs; ++run) {
    ReadOnce(month, &f);
    KnownCallersVisit(game, month, &f);
    ReadOnce(month, &f);
    NewCallersVisit(game, run, &f);
  }
  for (int run = 0; run < runs; ++run) {
    MonthClosingVisit(game, month, &f);
    month.Restore();
    ReadOnce(month, &f);
    CopyOnce(month, &f);
  }
  Print(players, "read_once", f.read_once);
  Print(players, "copy_once", f.copy_once);
  Print(players, "menu_known", f.menu_known);
  Print(players, "menu_new", f.menu_new);
  Print(players, "card", f.card);
  Print(players, "history", f.history);
  Print(players, "close", f.close);
  Print(players, "rollover", f.rollover);
  // Each known caller's visit lies between two reads of the file: the close's
  // reference is their mean.
  std::vector<double> read_around_close;
  for (int run = 0; run < runs; ++run)
    read_around_close.push_back((f.read_once.cpu[2 * run] + f.read_once.cpu[2 * run + 1]) / 2);
  Print(players, "close_cpu_worst_ratio", WorstRatio(players, "close CPU / read CPU", f.close.cpu, read_around_close));
  Print(players, "rollover_worst_ratio", WorstRatio(players, "rollover / copy", f.rollover.wall, f.copy_once.wall));
  Print(players, "idle_kb", static_cast<double>(f.idle_kb));
  Print(players, "idle_after_lists_kb", static_cast<double>(f.idle_after_lists_kb));
  std::fflush(stdout);
}

Options ReadOptions(int argc, char** argv) {
  Options o;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--runs") == 0) {
      o.runs = std::atoi(argv[i + 1]);
    } else if (std::strcmp(argv[i], "--game") == 0) {
      o.game = argv[i + 1];
    } else if (std::strcmp(argv[i], "--players") == 0) {
      o.players.clear();
      std::stringstream list(argv[i + 1]);
      for (std::string n; std::getline(list, n, ',');) o.players.push_back(std::atol(n.c_str()));
    } else {
      Give(std::string("unknown option ") + argv[i]);
    }
  }
  if (o.runs < 1 || o.players.empty()) Give("at least one run and one size");
  return o;
}

}  // namespace
}  // namespace qd::bench

int main(int argc, char** argv) {
  const qd::bench::Options options = qd::bench::ReadOptions(argc, argv);
  for (long players : options.players) qd::bench::MeasureMonth(players, options);
  return 0;
}
