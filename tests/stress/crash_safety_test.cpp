// Crash safety: a node killed with SIGKILL while it saves a record and
// writes the bulletins, while it closes a month, and while the sysop's
// league run merges the node score files. Each run starts from the same
// March system with thousands of players (crash_fixture.h) and a frozen
// clock, so every run makes the same changes to files in the same order.
// A reference run counts them; then the program is killed before each
// change in turn, or before a sample of them (crash_points.h), and a few
// more times after random delays. After every kill the files must be whole
// and hold either the old or the new state, never a mixture that loses a
// player; a later visit (or league run) must then bring the system to the
// state the uninterrupted run reached.
//
// Short form (make test): a sample of the crash points (ChooseCrashPoints:
// every row of like changes at its first, its last and a few points
// between, picked by a seed that changes from run to run and is printed;
// QD_CRASH_SEED=<n> replays a sample), and 3 random kills each.
// Long form (scripts/stress): every crash point and many random kills,
//   QD_CRASH_EVERY_POINT=1 QD_CRASH_RUNS=200 build/stress_tests --gtest_filter='CrashSafety.*'
// QD_CRASH_PLAYERS sets the size of the player file (default 2000);
// QD_CRASH_LIST=1 lists the changes of the uninterrupted run.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <random>
#include <set>
#include <thread>

#include "common/file_names.h"
#include "common/files.h"
#include "common/money.h"
#include "common/text.h"
#include "league/league_records.h"
#include "records/champion_record.h"
#include "records/player_record.h"
#include "stress/crash_fixture.h"
#include "stress/crash_points.h"
#include "stress/stress.h"

namespace qd::test::stress {
namespace {

using SteadyClock = std::chrono::steady_clock;
constexpr Duration kRunWait{60000};
// Points a short run takes between the first and the last of a row of like
// changes.
constexpr int kPointsBetween = 4;

// A text to wait for and the key the caller then presses.
using Step = std::pair<const char*, const char*>;

struct Scenario {
  const char* name;
  const char* faketime;    // frozen: the same cards, stamps and order every run
  bool league_run;         // "quorrel-draw IBBS" instead of a caller's visit
  std::vector<Step> steps;  // the caller's, from the welcome screen on
  // Another node's clock (frozen): its caller's visit, which quits at the
  // start menu, runs when the caller's step `other_node_at` is reached,
  // before its key; the later visit after a crash runs at that clock too.
  const char* other_node_time = nullptr;
  std::size_t other_node_at = 0;
};

// The crash caller plays today's three hands at the lowest bet, declines
// the days ahead and leaves: two saves of the record, the all-time
// champion, the league post, both bulletins and the activity log.
const Scenario kSaves{"saves and bulletins", "2026-03-20 12:00:00", false,
                      {{"Press Any Key", " "}, {"Press the key of your choice", "1"},
                       {"01 OF 03", " "}, {"Hold Or Discard", " "},
                       {"02 OF 03", " "}, {"Hold Or Discard", " "},
                       {"03 OF 03", " "}, {"Hold Or Discard", " "},
                       {"Game Finished.", "c"}, {"Play Days Ahead?", "n"}, {"See the scores before", "n"}}};
// The first visit of April closes March: the caller then quits at the
// start menu.
const Scenario kRollover{"month rollover", "2026-04-02 09:00:00", false,
                         {{"Press Any Key", " "}, {"Press the key of your choice", "4"},
                          {"Leave the game without playing", "y"}}};
const Scenario kLeague{"league run", "2026-03-20 12:00:00", true, {}};
// The crash caller's day is 20 March; at the first hand's bet another node
// (its clock on 2 April) closes March. The caller plays the three hands and
// leaves as in kSaves: both saves go into March's archive, the first
// ranking it again and deciding last month's champion with it.
const Scenario kClosedUnder{"saves into a closed month", "2026-03-20 12:00:00", false, kSaves.steps,
                            "2026-04-02 09:00:00", 2};

struct RunPlan {
  bool trace = false;
  int kill_at = 0;  // traced: killed before this change (0: never)
  std::optional<std::chrono::microseconds> kill_after;  // killed this long after the work began
};

struct RunOutcome {
  TraceResult trace;
  std::chrono::microseconds took{0};  // from the caller's keys (the league run's start) to the end
  std::string failure;
};

// The later caller's visit on node 2 at `faketime`: the start menu, then
// "leave without playing". "" when it went so.
std::string LaterVisit(const GameDir& dir, const char* faketime) {
  WriteDoorSys(dir, 2, kLaterCaller);
  Session game({.dir = dir.path(), .term = "ansi", .charset = Charset::Cp437, .faketime = faketime,
                .env = {{kNodeVariable, "2"}}});
  game.Start();
  for (const auto& [wait, key] : {std::pair{"Press Any Key", " "}, std::pair{"Back To The BBS", "4"},
                                  std::pair{"Leave the game without playing", "y"}}) {
    testing::AssertionResult seen = game.WaitForText(wait, kRunWait);
    if (!seen) return std::string("the later visit: ") + seen.message();
    game.Send(key);
  }
  testing::AssertionResult ended = game.WaitForExit(kRunWait);
  if (!ended || game.exit_code() != 0) return "the later visit ended " + game.State();
  return "";
}

RunOutcome RunScenario(const GameDir& dir, const Scenario& s, const RunPlan& plan) {
  RunOutcome out;
  Options options{.dir = dir.path(), .faketime = s.faketime};
  const std::string command = "'" + GameProgram() + "'" + (s.league_run ? " IBBS" : "");
  if (plan.trace) {
    // Stopped before its exec, so the tracer sees every change it makes.
    options.program = "/bin/sh";
    options.args = {"-c", "kill -STOP $$; exec " + command};
    // A sanitized build's leak check at exit would trace the program
    // itself, which a traced program refuses.
    options.env.push_back({"ASAN_OPTIONS", AsanOptionsAllowingPreload() + ":detect_leaks=0"});
  } else if (s.league_run) {
    options.args = {"IBBS"};
  }
  if (!s.league_run) {
    WriteDoorSys(dir, 1, kCrashCaller);
    options.term = "ansi";
    options.charset = Charset::Cp437;
    options.env.push_back({kNodeVariable, "1"});
  }
  Session game(options);
  game.Start();
  std::optional<FileChangeTracer> tracer;
  if (plan.trace) tracer.emplace(game.pid(), plan.kill_at, true);
  // The kill after a delay comes from a thread of its own while the
  // caller goes on; a pidfd cannot hit another process of the same number.
  const int pidfd = static_cast<int>(syscall(SYS_pidfd_open, game.pid(), 0));
  std::thread killer;
  auto began = SteadyClock::now();
  for (size_t i = 0; i < s.steps.size(); ++i) {
    testing::AssertionResult seen = game.WaitForText(s.steps[i].first, kRunWait);
    // Killed, or lost (told apart below); a kill may also come just after
    // the text it was waiting for.
    if (!seen || game.console().closed()) break;
    if (s.other_node_time && i == s.other_node_at) out.failure = LaterVisit(dir, s.other_node_time);
    if (i == 0) {
      began = SteadyClock::now();
      if (plan.kill_after) {
        killer = std::thread([pidfd, delay = *plan.kill_after] {
          std::this_thread::sleep_for(delay);
          syscall(SYS_pidfd_send_signal, pidfd, SIGKILL, nullptr, 0);
        });
      }
    }
    game.Send(s.steps[i].second);
  }
  if (s.steps.empty() && plan.kill_after) {
    std::this_thread::sleep_for(*plan.kill_after);
    syscall(SYS_pidfd_send_signal, pidfd, SIGKILL, nullptr, 0);
  }
  testing::AssertionResult ended = game.WaitForExit(kRunWait);
  out.took = std::chrono::duration_cast<std::chrono::microseconds>(SteadyClock::now() - began);
  if (!ended) game.Kill(SIGKILL);  // lets the tracer finish
  if (killer.joinable()) killer.join();
  close(pidfd);
  if (tracer) out.trace = tracer->Finish();
  const bool killed = game.exit_signal() == SIGKILL;
  if (!out.failure.empty()) {
    out.failure = "the other node's visit: " + out.failure;
  } else if (!out.trace.error.empty()) {
    out.failure = out.trace.error;
  } else if (!ended) {
    out.failure = ended.message();
  } else if (!killed && game.exit_code() != 0) {
    out.failure = "the run ended " + game.State() + "\n" + game.console().Describe();
  } else if (plan.kill_at > 0 && !out.trace.killed) {
    out.failure = "the run ended before change " + std::to_string(plan.kill_at);
  }
  return out;
}

// After the crash: a later caller's visit, or the league run again.
std::string Recover(const GameDir& dir, const Scenario& s) {
  if (s.league_run) {
    std::string failure;
    RunLeagueJob(dir.path(), s.faketime, -1, &failure);
    return failure;
  }
  return LaterVisit(dir, s.other_node_time ? s.other_node_time : s.faketime);
}

bool Temporary(const std::string& name) { return name.find(".~") != std::string::npos; }
// A running node's watch socket and lock file, and the table of players
// held: no game data (a slot of the table means nothing once its process is
// gone); a killed node leaves them and later visits use them again.
bool NodeMark(const std::string& name) { return name.starts_with(kWatchFilePrefix) || name == kPlayerLockFile; }

std::string Describe(const Snapshot& s, const std::string& name) {
  const auto f = s.find(name);
  return f == s.end() ? "missing" : std::to_string(f->second.size()) + " bytes";
}

// Every file is as it was before the run or as the whole run left it. The
// activity log is opened for appending before its record is written: an
// empty log counts as none.
void EveryFileOldOrNew(const Snapshot& before, const Snapshot& after, const Snapshot& now, Findings* f) {
  std::set<std::string> names;
  for (const Snapshot* s : {&before, &after, &now})
    for (const auto& [name, bytes] : *s) names.insert(name);
  for (const std::string& name : names) {
    if (Temporary(name) || NodeMark(name)) continue;
    const bool log = name == "QUORR-DR.LOG";
    auto same = [&](const Snapshot& s) {
      const auto x = s.find(name), n = now.find(name);
      if (log) return (x == s.end() ? "" : x->second) == (n == now.end() ? "" : n->second);
      return n == now.end() ? x == s.end() : x != s.end() && x->second == n->second;
    };
    const bool as_before = same(before), as_after = same(after);
    f->Check(as_before || as_after, name + " is neither old nor new (" + Describe(now, name) + "; old " +
                                        Describe(before, name) + ", new " + Describe(after, name) + ")");
  }
}

std::vector<std::string> Records(const std::string& bytes, std::size_t length) {
  std::vector<std::string> out;
  for (std::size_t at = 0; at + length <= bytes.size(); at += length) out.push_back(bytes.substr(at, length));
  return out;
}

std::multiset<std::string> AsSet(const std::vector<std::string>& v) { return {v.begin(), v.end()}; }

std::string Get(const Snapshot& s, const std::string& name) {
  const auto f = s.find(name);
  return f == s.end() ? std::string() : f->second;
}

void WholeRecords(const Snapshot& now, Findings* f) {
  for (const auto& [name, bytes] : now) {
    if (Temporary(name)) continue;
    if (name == kPlayerFile || (name.rfind("QUORR-DR.", 0) == 0 && isdigit(static_cast<unsigned char>(name[9]))))
      f->Check(bytes.size() % kPlayerRecordLength == 0, name + " holds a partial record");
    if (WildcardMatch("QD*.DAT", name) || WildcardMatch("MASTER.*", name))
      f->Check(bytes.size() % kLeagueScoreRecordLength == 0, name + " holds a partial record");
    if (name == kChampionFile) f->Check(bytes.size() == kChampionRecordLength, name + " is not one record");
  }
}

int ChampionMonthOf(const Snapshot& s) {
  const std::string c = Get(s, kChampionFile);
  return c.size() < kChampionRecordLength ? 0 : ChampionMonth(DecodeChampionRecord(c));
}

// The month's close, cut short: March's players are all in the player file
// (not closed yet) or all in the archive, ranked (closed); the champion
// file names April only once the archive is complete.
void MarchKept(const Snapshot& before, const Snapshot& after, const Snapshot& now, Findings* f) {
  WholeRecords(now, f);
  const std::multiset<std::string> march = AsSet(Records(Get(before, kPlayerFile), kPlayerRecordLength));
  const std::string archive = Get(after, "QUORR-DR.3");
  const bool in_file = AsSet(Records(Get(now, kPlayerFile), kPlayerRecordLength)) == march;
  const bool archived = Get(now, "QUORR-DR.3") == archive;
  f->Check(in_file || archived, "March's players are neither in QUORR-DR.DAT (" + Describe(now, kPlayerFile) +
                                    ") nor in QUORR-DR.3 (" + Describe(now, "QUORR-DR.3") + ")");
  f->Check(ChampionMonthOf(now) != 4 || archived,
           "QUORR-DR.CHP has moved on to April while QUORR-DR.3 is " + Describe(now, "QUORR-DR.3") +
               " and QUORR-DR.DAT " + Describe(now, kPlayerFile));
  const std::string master = Get(before, kMasterFile);
  f->Check(Get(now, kMasterFile) == master || Get(now, "MASTER.3") == master,
           "March's league scores are neither in MASTER.QD nor in MASTER.3");
}

// After the later visit the month is closed as the uninterrupted run closed
// it: the archive, last month's champion, the league's archive and champion,
// no March file left in play.
void MarchClosed(const Snapshot& before, const Snapshot& after, const Snapshot& now, Findings* f) {
  WholeRecords(now, f);
  f->Check(Get(now, "QUORR-DR.3") == Get(after, "QUORR-DR.3"),
           "QUORR-DR.3 is " + Describe(now, "QUORR-DR.3") + ", not the ranked March players");
  const std::string c = Get(now, kChampionFile), ref = Get(after, kChampionFile);
  if (c.size() == kChampionRecordLength && ref.size() == kChampionRecordLength) {
    const ChampionRecord got = DecodeChampionRecord(c), want = DecodeChampionRecord(ref);
    f->Check(ChampionMonth(got) == 4 && got.last_month_name == want.last_month_name &&
                 got.last_month_score == want.last_month_score,
             "QUORR-DR.CHP says " + got.month_date + ", last month's champion " + Trim(got.last_month_name) +
                 " with " + std::to_string(MoneyToUnits(got.last_month_score)));
  }
  const std::multiset<std::string> march = AsSet(Records(Get(before, kPlayerFile), kPlayerRecordLength));
  int carried = 0;
  for (const std::string& r : Records(Get(now, kPlayerFile), kPlayerRecordLength)) carried += march.count(r) > 0;
  f->Check(carried == 0, "QUORR-DR.DAT carries " + std::to_string(carried) + " March records into April");
  f->Check(Get(now, "MASTER.3") == Get(before, kMasterFile), "MASTER.3 is not March's master score file");
  f->Check(now.count(kMasterFile) == 0 && now.count("QD-1.DAT") == 0 && now.count("QD-2.DAT") == 0 &&
               now.count(kTimeStampFile) == 0,
           "March's league files are still in play (MASTER.QD " + Describe(now, kMasterFile) + ", QD-1.DAT " +
               Describe(now, "QD-1.DAT") + ", QD-2.DAT " + Describe(now, "QD-2.DAT") + ", TIMESTMP.DAT " +
               Describe(now, kTimeStampFile) + ")");
  f->Check(Get(now, kLeagueChampionFile) == Get(after, kLeagueChampionFile), "IBBS.CHP is not March's leader");
}

// After the later caller's visit: the caller's one new record, nothing else
// of the player file changed.
void LaterCallerAdded(const Snapshot& crashed, const Snapshot& now, Findings* f) {
  const std::string old_file = Get(crashed, kPlayerFile), new_file = Get(now, kPlayerFile);
  f->Check(new_file.size() == old_file.size() + kPlayerRecordLength && new_file.compare(0, old_file.size(), old_file) == 0 &&
               PlayerNameKey(DecodePlayerRecord(new_file.substr(old_file.size())).name) == RecordKey(kLaterCaller),
           "the later caller's visit did not just add its record (QUORR-DR.DAT " + Describe(crashed, kPlayerFile) +
               " before, " + Describe(now, kPlayerFile) + " after)");
}

// The caller's saves after another node closed March: March's players,
// each once, ranked, the caller's record as before or as the whole run left
// it, in the player file while March is in play and in the archive once it
// is closed; last month's champion the archive's first record, or the
// close's own choice when a kill came between the archive and the champion
// file; April's files without a March record or post.
void ClosedUnderTheCaller(const Snapshot& before, const Snapshot& after, const Snapshot& now, Findings* f) {
  WholeRecords(now, f);
  const std::vector<std::string> march = Records(Get(before, kPlayerFile), kPlayerRecordLength);
  std::string old_caller, new_caller;
  for (const std::string& r : march)
    if (IsPlayerNamed(r, kCrashCaller)) old_caller = r;
  for (const std::string& r : Records(Get(after, "QUORR-DR.3"), kPlayerRecordLength))
    if (IsPlayerNamed(r, kCrashCaller)) new_caller = r;
  f->Check(!old_caller.empty() && !new_caller.empty() && new_caller != old_caller,
           "the whole run did not change the caller's record in QUORR-DR.3");
  if (old_caller.empty() || new_caller.empty()) return;
  const bool closed = ChampionMonthOf(now) == 4;
  const std::string where = closed ? "QUORR-DR.3" : kPlayerFile;
  const std::vector<std::string> held = Records(Get(now, where), kPlayerRecordLength);
  std::multiset<std::string> others = AsSet(march), found = AsSet(held);
  others.erase(others.find(old_caller));
  const bool has_old = found.count(old_caller) == 1, has_new = found.count(new_caller) == 1;
  if (has_old) found.erase(found.find(old_caller));
  if (has_new && !has_old) found.erase(found.find(new_caller));
  f->Check((has_old != has_new) && found == others,
           where + " (" + Describe(now, where) + ") is not March's players with the caller's record old or new");
  for (std::size_t i = 1; closed && i < held.size(); ++i)
    f->Check(DecodePlayerRecord(held[i]).score <= DecodePlayerRecord(held[i - 1]).score,
             "QUORR-DR.3 is not ranked at record " + std::to_string(i + 1));
  if (!closed || held.empty()) return;
  const ChampionRecord champion = DecodeChampionRecord(Get(now, kChampionFile));
  auto names = [&](const PlayerRecord& p) {
    return champion.last_month_name == p.name && champion.last_month_score == p.score;
  };
  PlayerRecord close_top = DecodePlayerRecord(march.front());
  for (const std::string& r : march)
    if (DecodePlayerRecord(r).score > close_top.score) close_top = DecodePlayerRecord(r);
  const PlayerRecord top = DecodePlayerRecord(held.front());
  f->Check(names(top) || (has_new && names(close_top)),
           "last month's champion is " + Trim(champion.last_month_name) + " with " +
               std::to_string(MoneyToUnits(champion.last_month_score)) + ", QUORR-DR.3's first player " +
               Trim(top.name) + " with " + std::to_string(MoneyToUnits(top.score)));
  for (const std::string& r : Records(Get(now, kPlayerFile), kPlayerRecordLength))
    f->Check(IsPlayerNamed(r, kLaterCaller), "April's QUORR-DR.DAT holds " + Trim(DecodePlayerRecord(r).name));
  for (const auto& [name, bytes] : now) {
    if (!WildcardMatch("QD*.DAT", name) || Temporary(name)) continue;
    for (const std::string& r : Records(bytes, kLeagueScoreRecordLength))
      f->Check(NameKey(DecodeLeagueScore(r).player_name) != RecordKey(kCrashCaller),
               name + " holds a post of the caller after March was closed");
  }
}

struct Checks {
  std::function<void(const Snapshot&, const Snapshot&, const Snapshot&, Findings*)> after_crash;
  // before, after the uninterrupted run, after the crash, after recovery
  std::function<void(const Snapshot&, const Snapshot&, const Snapshot&, const Snapshot&, Findings*)> after_recovery;
};

void Exercise(const Scenario& s, const Checks& checks) {
  const int players = static_cast<int>(EnvNumber("QD_CRASH_PLAYERS", 2000));
  const int random_runs = static_cast<int>(EnvNumber("QD_CRASH_RUNS", 3));
  const auto seed = static_cast<std::uint64_t>(EnvNumber("QD_STRESS_SEED", 20260331));
  GameDir initial;
  WriteMarchSystem(initial, players);
  const Snapshot before = TakeSnapshot(initial);

  // The uninterrupted run, untraced (its files and its time) and traced
  // (its changes to files, which must not change what it leaves). Where
  // tracing is not allowed only the random kills run.
  GameDir plain, traced;
  CopySystem(initial, plain);
  CopySystem(initial, traced);
  const RunOutcome timed = RunScenario(plain, s, {});
  ASSERT_EQ(timed.failure, "");
  const Snapshot after = TakeSnapshot(plain);
  const RunOutcome full = RunScenario(traced, s, {.trace = true, .kill_at = 0, .kill_after = std::nullopt});
  const bool traceable = full.failure.rfind("ptrace:", 0) != 0;
  if (traceable) {
    ASSERT_EQ(full.failure, "");
    ASSERT_GT(full.trace.changes, 0);
    ASSERT_TRUE(TakeSnapshot(traced) == after) << "the traced and the untraced run left different files";
  } else {
    std::printf("crash: %s: no crash points, the tracer is not allowed (%s)\n", s.name, full.failure.c_str());
  }
  if (EnvNumber("QD_CRASH_LIST", 0) != 0)
    for (int k = 1; k <= full.trace.changes; ++k) std::printf("crash: change %d: %s\n", k, full.trace.calls[k - 1].c_str());

  Findings f;
  std::size_t leftovers = 0;
  auto check = [&](const GameDir& dir, const std::string& how) {
    const Snapshot crashed = TakeSnapshot(dir);
    Findings here;
    checks.after_crash(before, after, crashed, &here);
    const std::string recovery = Recover(dir, s);
    here.Check(recovery.empty(), "recovery failed: " + recovery);
    const Snapshot recovered = TakeSnapshot(dir);
    checks.after_recovery(before, after, crashed, recovered, &here);
    for (const auto& [name, bytes] : recovered) leftovers += Temporary(name);
    f.checks += here.checks;
    if (here.violations.empty()) return;
    std::string all;
    for (const std::string& v : here.violations) all += "\n  " + v;
    f.violations.push_back(how + ":" + all);
  };

  const bool every_point = EnvNumber("QD_CRASH_EVERY_POINT", 0) != 0;
  const auto point_seed = static_cast<std::uint64_t>(EnvNumber("QD_CRASH_SEED", std::time(nullptr)));
  const std::vector<int> points = ChooseCrashPoints(full.trace.calls, every_point, point_seed, kPointsBetween);
  if (!every_point && traceable)
    std::printf(
        "crash: %s: crash points of seed %llu (QD_CRASH_SEED=%llu replays them; %d successive seeds "
        "cover every point, QD_CRASH_EVERY_POINT=1 takes them all)\n",
        s.name, static_cast<unsigned long long>(point_seed), static_cast<unsigned long long>(point_seed),
        CrashPointCycle(full.trace.calls, kPointsBetween));
  for (const int k : points) {
    GameDir dir;
    CopySystem(initial, dir);
    const RunOutcome cut = RunScenario(dir, s, {.trace = true, .kill_at = k, .kill_after = std::nullopt});
    ASSERT_EQ(cut.failure, "") << "crash point " << k;
    check(dir, "killed before change " + std::to_string(k) + " (" + full.trace.calls[k - 1] + ")");
  }
  std::mt19937_64 rng(seed);
  for (int run = 0; run < random_runs; ++run) {
    GameDir dir;
    CopySystem(initial, dir);
    const std::chrono::microseconds delay(std::uniform_int_distribution<std::int64_t>(0, timed.took.count())(rng));
    const RunOutcome cut = RunScenario(dir, s, {.kill_after = delay});
    ASSERT_EQ(cut.failure, "");
    check(dir, "killed after " + std::to_string(delay.count()) + " us");
  }
  std::printf(
      "crash: %s, %d players: killed at %zu of %d crash points and %d random kills (run time %lld us); "
      "%d checks, %zu violations, %zu temporary files left\n",
      s.name, players, points.size(), full.trace.changes, random_runs, static_cast<long long>(timed.took.count()),
      f.checks, f.violations.size(), leftovers);
  for (const std::string& v : f.violations) ADD_FAILURE() << s.name << ", " << v;
}

// The short form's sample: every row's first and last point each time, a
// few between, and every point within one cycle of successive seeds; a row
// short enough is taken whole, and like changes that are not successive
// make rows of their own.
TEST(CrashPoints, ASampleKeepsEveryRowsEdgesAndACycleOfSeedsCoversEveryPoint) {
  std::vector<std::string> calls = {"create A.~"};  // 1
  calls.insert(calls.end(), 1000, "write A.~");     // 2 to 1001
  calls.push_back("rename A.~ -> A");               // 1002
  calls.insert(calls.end(), 6, "write B.~");        // 1003 to 1008
  calls.push_back("write A.~");                     // 1009
  const int cycle = CrashPointCycle(calls, kPointsBetween);
  EXPECT_EQ(cycle, 250);
  std::set<int> seen;
  for (std::uint64_t seed = 1234567; seed < 1234567 + static_cast<std::uint64_t>(cycle); ++seed) {
    const std::vector<int> sample = ChooseCrashPoints(calls, false, seed, kPointsBetween);
    ASSERT_TRUE(std::is_sorted(sample.begin(), sample.end()));
    const std::set<int> taken(sample.begin(), sample.end());
    for (const int k : {1, 2, 1001, 1002, 1003, 1004, 1005, 1006, 1007, 1008, 1009})
      ASSERT_EQ(taken.count(k), 1u) << "seed " << seed << " leaves out change " << k;
    ASSERT_GT(sample.size(), 11u) << "seed " << seed;
    ASSERT_LE(sample.size(), 11u + kPointsBetween) << "seed " << seed;
    seen.insert(sample.begin(), sample.end());
  }
  EXPECT_EQ(seen.size(), calls.size());
  const std::vector<int> all = ChooseCrashPoints(calls, true, 99, kPointsBetween);
  EXPECT_EQ(std::set<int>(all.begin(), all.end()).size(), calls.size());
  EXPECT_EQ(all.size(), calls.size());
}

TEST(CrashSafety, KilledWhileSavingAndWritingBulletins) {
  Exercise(kSaves, {EveryFileOldOrNew, [](const Snapshot&, const Snapshot&, const Snapshot& crashed,
                                          const Snapshot& now, Findings* f) { LaterCallerAdded(crashed, now, f); }});
}

TEST(CrashSafety, KilledWhileClosingTheMonth) {
  Exercise(kRollover, {MarchKept, [](const Snapshot& before, const Snapshot& after, const Snapshot&,
                                     const Snapshot& now, Findings* f) { MarchClosed(before, after, now, f); }});
}

TEST(CrashSafety, KilledWhileSavingIntoAMonthClosedMeanwhile) {
  Exercise(kClosedUnder, {ClosedUnderTheCaller, [](const Snapshot& before, const Snapshot& after, const Snapshot&,
                                                   const Snapshot& now, Findings* f) {
                            f->Check(ChampionMonthOf(now) == 4, "March was not closed");
                            ClosedUnderTheCaller(before, after, now, f);
                          }});
}

TEST(CrashSafety, KilledDuringTheLeagueRun) {
  Exercise(kLeague, {EveryFileOldOrNew, [](const Snapshot&, const Snapshot& after, const Snapshot&,
                                           const Snapshot& now, Findings* f) {
                       for (const char* name : {kMasterFile, kWhosWhoFile, kTimeStampFile})
                         f->Check(Get(now, name) == Get(after, name), std::string(name) + " is not as merged");
                     }});
}

}  // namespace
}  // namespace qd::test::stress
