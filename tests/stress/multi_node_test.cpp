// Several nodes of one BBS run the game at once in one directory, each a real
// quorrel-draw process on its own pseudo-terminal with its own drop file.
// Callers, some of them again and again, play hands, take extra days, leave
// feedback, look at the scores, quit at prompts, hang up at random moments
// or have their node killed; a sysop's league run comes in between. The
// clock moves from 30 March to 31 March late in the evening (the time
// adjustment, and late callers ended by the time limit), to 1 April (the
// close of March) and to 2 April; the visits of one day end before the next
// day begins, as the door's own time limit makes them do on a real system,
// but for two nodes whose clocks run a minute behind: their callers start
// at 23:59 on 31 March and play on, until the time limit at midnight ends
// them, while the other nodes' callers, after midnight by their clocks,
// close March. Afterwards the files are checked against everything the
// callers saw.
//
// Short form (run by make test): 4 nodes, 40 visits.
// Long form, on demand:
//   QD_STRESS_NODES=8 QD_STRESS_VISITS=500 build/stress_tests --gtest_filter='MultiNode.*'
// or scripts/stress. QD_STRESS_SEED=<n> replays a run's choices (which node
// takes which visit still depends on timing); QD_KEEP_SCRATCH keeps the
// game directory.
#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "common/money.h"
#include "common/text.h"
#include "league/league_records.h"
#include "stress/stress.h"

namespace qd::test::stress {
namespace {

struct Phase {
  const char* name;
  const char* faketime;
  int month;  // 0 March, 1 April
};

constexpr Phase kPhases[] = {
    {"30 March", "@2026-03-30 10:00:00", 0},
    {"31 March, late evening", "@2026-03-31 23:45:00", 0},
    {"1 April, the close of March", "@2026-04-01 00:05:00", 1},
    {"2 April", "@2026-04-02 12:00:00", 1},
};
constexpr int kPhaseCount = 4;
// Thirty-five seconds before the node must be free for midnight.
constexpr char kLateCallerTime[] = "@2026-03-31 23:59:20";
// The phase whose first visits the nodes a minute behind take, and their
// clock: their visits load their records in March before any other visit
// of the phase begins (and closes March), and play on into the close.
constexpr int kClosePhase = 2;
constexpr int kBehindNodes = 2;
constexpr char kBehindTime[] = "@2026-03-31 23:59:00";

const char* const kCallerNames[] = {
    "Alice Archer", "bob baxter",   "Carmen Cruz",  "Dmitri Dvorak",
    "Eve O'Neil",   "Frank  Fuller", "Greta Gustavsson-Lindqvist Bergstrom", "Hal Hughes",
    "Ines Ibarra",  "Jon Jansen",   "Kim Kowalski", "Lou Lambert",
    "Mia Moreau",   "Ned Nakamura", "Oda Olsen",    "Pia Petrova",
    "Quinn Quarles", "Raj Rao",     "Sue Sato",     "Tom Tran",
    "Uma Ulrich",   "Vic Varga",    "Wes Wu",       "Xena Xu"};

struct CallerState {
  std::string name;
  bool busy = false;
  RecordKnowledge month[2];
  LogExpectation log;
};

struct Figures {
  int visits = 0, closed = 0, failed = 0;
  int quiet_drops = 0, random_drops = 0, quiet_kills = 0, random_kills = 0;
  int late_callers = 0, behind = 0, league_runs = 0, league_kills = 0;
  int hands = 0, extra_days = 0, feedback_sent = 0;
  int bank_checks = 0, exact_bank_checks = 0;
};

struct Job {
  bool league = false;
  int phase = 0;
  int month = 0;  // of the caller's record: 0 March, 1 April
  int index = 0;  // visit number
  int caller = 0;
  int kill_after_ms = -1;
  bool behind = false;  // on a node whose clock is a minute behind
  // For a visit behind: lets the phase's other visits begin (once).
  std::function<void()> behind_loaded;
  VisitPlan plan;
};

class StressRun {
 public:
  StressRun(int nodes, int visits, std::uint64_t seed)
      : nodes_(nodes), visits_(visits), rng_(seed), late_callers_(visits >= 100) {
    PrepareSystem(dir_);
    // Three callers a node, more for a long run: a caller has at most
    // three days of hands a day.
    const int callers = std::clamp(visits / 8, 3 * nodes, 64);
    callers_.resize(static_cast<std::size_t>(callers));
    for (int i = 0; i < callers; ++i) {
      callers_[static_cast<std::size_t>(i)].name =
          i < static_cast<int>(std::size(kCallerNames)) ? kCallerNames[i] : "Caller Number " + std::to_string(i + 1);
    }
  }

  void Run() {
    std::vector<std::thread> nodes;
    for (int node = 1; node <= nodes_; ++node) nodes.emplace_back([this, node] { NodeLoop(node); });
    for (std::thread& t : nodes) t.join();
  }

  void CheckFiles(Findings* f) {
    std::vector<std::pair<std::string, RecordKnowledge>> march, april;
    std::vector<std::pair<std::string, LogExpectation>> logs;
    for (const CallerState& c : callers_) {
      march.push_back({c.name, c.month[0]});
      april.push_back({c.name, c.month[1]});
      logs.push_back({c.name, c.log});
    }
    CheckPlayerFile(dir_, "QUORR-DR.DAT", april, false, f);
    CheckPlayerFile(dir_, "QUORR-DR.3", march, true, f);
    CheckLastMonthChampion(dir_, "QUORR-DR.3", f);
    CheckChampionFile(dir_, 4, 2026, f);
    CheckActivityLog(dir_, logs, f);
    CheckBulletins(dir_, f);
    CheckFeedback(dir_, feedback_, f);
    CheckLeagueFiles(dir_, f);
    CheckNodeScores(f);
    saved_into_archive_ = CheckNoErrors(dir_, f, behind_callers_);
  }

  // Visits behind whose saves found March closed.
  int saved_into_archive() const { return saved_into_archive_; }

  // Records whose score the files are checked against, and how many of
  // them with a single possible value.
  std::pair<int, int> FinalScoreChecks() const {
    int compared = 0, exact = 0;
    for (const CallerState& c : callers_) {
      for (const RecordKnowledge& k : c.month) {
        if (k.presence == Presence::kNo || k.unknown) continue;
        ++compared;
        exact += k.presence == Presence::kYes && k.scores.size() == 1;
      }
    }
    return {compared, exact};
  }

  const Figures& figures() const { return figures_; }
  const std::vector<std::string>& violations() const { return violations_; }
  std::vector<std::string> leftovers() const { return LeftoverTemporaries(dir_); }

 private:
  void NodeLoop(int node) {
    while (std::optional<Job> job = NextJob(node)) {
      if (job->league) {
        std::string failure;
        const bool ok = RunLeagueJob(dir_.path(), kPhases[job->phase].faketime, job->kill_after_ms, &failure);
        FinishLeague(*job, ok ? "" : failure);
      } else {
        WriteDoorSys(dir_, node, job->plan.caller);
        const VisitResult visit = RunCallerVisit(job->plan);
        if (job->behind_loaded) job->behind_loaded();  // a visit that never reached its start menu
        FinishVisit(*job, visit);
      }
    }
  }

  // The next job of the day in play; between days, waits until every
  // visit of the day has ended.
  std::optional<Job> NextJob(int node) {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      if (phase_ == kPhaseCount) return std::nullopt;
      const int quota = visits_ * (phase_ + 1) / kPhaseCount;
      if (issued_ < quota && (behind_to_start_ > 0 || behind_loading_ == 0)) break;
      if (running_ == 0) {
        ++phase_;
        if (phase_ < kPhaseCount) std::printf("stress: %s\n", kPhases[phase_].name);
        // A node and a visit must be left for closing March.
        const int phase_visits = visits_ * (phase_ + 1) / kPhaseCount - issued_;
        if (phase_ == kClosePhase && nodes_ > kBehindNodes)
          behind_to_start_ = std::clamp(phase_visits - 1, 0, kBehindNodes);
        continue;
      }
      changed_.wait(lock);
    }
    ++running_;
    Job job;
    job.phase = phase_;
    job.month = kPhases[phase_].month;
    if (behind_to_start_ > 0) return BehindJob(node, std::move(job));
    // Now and then the sysop's league run, beside the callers (not in the
    // evening, when no post of the day is due yet).
    if (phase_ != 1 && Chance(0.04)) {
      job.league = true;
      if (Chance(0.3)) job.kill_after_ms = static_cast<int>(Below(40));
      return job;
    }
    PlanVisit(node, &job);
    VisitPlan& plan = job.plan;
    if (phase_ == 1 && late_callers_ && Chance(0.05)) {
      plan.faketime = kLateCallerTime;
      plan.sit_until_cutoff = true;
      return job;
    }
    const double r = Uniform();
    plan.cut = r < 0.10 ? Cut::kQuietDrop
             : r < 0.20 ? Cut::kRandomDrop
             : r < 0.26 ? Cut::kQuietKill
             : r < 0.32 ? Cut::kRandomKill
                        : Cut::kNone;
    // A visit takes 5 to 40 steps: the cut comes in the first 20, or never.
    plan.cut_step = 1 + static_cast<int>(Below(20));
    return job;
  }

  // A caller's visit of the phase in play: a caller not in a visit, and the
  // plan's settings every visit shares.
  void PlanVisit(int node, Job* job) {
    job->index = ++issued_;
    do {
      job->caller = static_cast<int>(Below(callers_.size()));
    } while (callers_[job->caller].busy);
    callers_[job->caller].busy = true;
    VisitPlan& plan = job->plan;
    plan.dir = dir_.path();
    plan.node = node;
    plan.caller = callers_[job->caller].name;
    plan.faketime = kPhases[phase_].faketime;
    plan.seed = rng_();
    plan.tag = "N" + std::to_string(node) + "V" + std::to_string(job->index);
    plan.month_archived = kPhases[phase_].month == 1;
  }

  // A visit on a node whose clock is a minute behind: its caller arrives at
  // 23:59 on 31 March and plays March's hands; the phase's other visits
  // wait until it has loaded its record (or ended), then close March.
  Job BehindJob(int node, Job job) {
    --behind_to_start_;
    ++behind_loading_;
    job.behind = true;
    job.month = 0;
    PlanVisit(node, &job);
    job.plan.faketime = kBehindTime;
    job.plan.month_archived = false;
    auto pending = std::make_shared<bool>(true);
    job.behind_loaded = [this, pending] {
      std::lock_guard<std::mutex> lock(mutex_);
      if (!*pending) return;
      *pending = false;
      --behind_loading_;
      changed_.notify_all();
    };
    job.plan.at_start_menu = job.behind_loaded;
    behind_callers_.insert(RecordKey(job.plan.caller));
    return job;
  }

  void FinishLeague(const Job& job, const std::string& failure) {
    std::lock_guard<std::mutex> lock(mutex_);
    ++figures_.league_runs;
    if (job.kill_after_ms >= 0) ++figures_.league_kills;
    if (!failure.empty()) violations_.push_back(failure);
    Done();
  }

  void FinishVisit(const Job& job, const VisitResult& visit) {
    std::lock_guard<std::mutex> lock(mutex_);
    CallerState& caller = callers_[job.caller];
    const std::string which = "visit " + std::to_string(job.index) + " (" + caller.name + ", " +
                              (job.behind ? "a minute behind on " : "") + kPhases[job.phase].name + ", " +
                              CutName(job.plan.cut) + " at step " +
                              std::to_string(job.plan.cut_step) + ")";
    Count(job, visit);
    bool exact = false;
    const std::string problem = ApplyVisit(visit, &caller.month[job.month], &exact);
    if (visit.first_bank) {
      ++figures_.bank_checks;
      if (exact) ++figures_.exact_bank_checks;
    }
    if (!problem.empty()) violations_.push_back(which + ": " + problem);
    if (visit.ending == Ending::kFailed) violations_.push_back(which + " failed: " + visit.failure);
    NoteLog(visit, &caller.log);
    for (const Feedback& message : visit.feedback) feedback_.push_back(message);
    caller.busy = false;
    Done();
  }

  void Count(const Job& job, const VisitResult& visit) {
    ++figures_.visits;
    figures_.hands += visit.hands;
    figures_.extra_days += visit.extra_days;
    for (const Feedback& message : visit.feedback) figures_.feedback_sent += message.sent ? 1 : 0;
    if (job.plan.sit_until_cutoff) ++figures_.late_callers;
    if (job.behind) ++figures_.behind;
    switch (visit.ending) {
      case Ending::kClosed: ++figures_.closed; break;
      case Ending::kFailed: ++figures_.failed; break;
      case Ending::kDropped:
        ++(job.plan.cut == Cut::kQuietDrop ? figures_.quiet_drops : figures_.random_drops);
        break;
      case Ending::kKilled:
        ++(job.plan.cut == Cut::kQuietKill ? figures_.quiet_kills : figures_.random_kills);
        break;
    }
  }

  static void NoteLog(const VisitResult& visit, LogExpectation* log) {
    if (!visit.log_reason.empty()) log->certain.insert(visit.log_reason);
    if (visit.maybe_reasons.empty()) return;
    // A hung-up caller's visit always writes its record; a killed one may.
    if (visit.ending == Ending::kDropped) ++log->one_of;
    else ++log->maybe;
    log->other_reasons.insert(visit.maybe_reasons.begin(), visit.maybe_reasons.end());
  }

  void Done() {
    --running_;
    changed_.notify_all();
  }

  // The league's node score file of this BBS holds April's posts only.
  void CheckNodeScores(Findings* f) const {
    if (!dir_.Exists("QD-1.DAT")) return;
    const std::string bytes = dir_.ReadFile("QD-1.DAT");
    for (std::size_t at = 0; at + kLeagueScoreRecordLength <= bytes.size(); at += kLeagueScoreRecordLength) {
      const LeagueScoreRecord r = DecodeLeagueScore(std::string_view(bytes).substr(at));
      const bool caller = std::any_of(callers_.begin(), callers_.end(), [&](const CallerState& c) {
        return RecordKey(c.name) == NameKey(r.player_name);
      });
      f->Check(r.month == 4 && caller && NameKey(r.bbs_name) == NameKey(kBbsName),
               "QD-1.DAT holds an entry of month " + std::to_string(r.month) + " for " + Trim(r.player_name) +
                   " of " + Trim(r.bbs_name));
    }
  }

  double Uniform() { return std::uniform_real_distribution<double>(0, 1)(rng_); }
  bool Chance(double p) { return Uniform() < p; }
  std::uint64_t Below(std::uint64_t n) { return std::uniform_int_distribution<std::uint64_t>(0, n - 1)(rng_); }

  const int nodes_;
  const int visits_;
  GameDir dir_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::mt19937_64 rng_;
  const bool late_callers_;
  std::vector<CallerState> callers_;
  std::vector<Feedback> feedback_;
  int phase_ = 0;
  int issued_ = 0;
  int running_ = 0;
  int behind_to_start_ = 0;  // visits behind still to be issued
  int behind_loading_ = 0;   // visits behind that have not loaded their records yet
  std::set<std::string> behind_callers_;
  int saved_into_archive_ = 0;
  Figures figures_;
  std::vector<std::string> violations_;
};

TEST(MultiNode, NodesShareTheFilesAndLoseNothing) {
  const int nodes = static_cast<int>(EnvNumber("QD_STRESS_NODES", 4));
  const int visits = static_cast<int>(EnvNumber("QD_STRESS_VISITS", 40));
  const auto seed = static_cast<std::uint64_t>(EnvNumber("QD_STRESS_SEED", 20260331));
  ASSERT_GE(nodes, 1);
  ASSERT_GE(visits, kPhaseCount);
  std::printf("stress: %d nodes, %d visits, seed %llu (QD_STRESS_SEED replays the choices)\nstress: %s\n", nodes,
              visits, static_cast<unsigned long long>(seed), kPhases[0].name);

  StressRun run(nodes, visits, seed);
  run.Run();
  Findings findings;
  run.CheckFiles(&findings);

  const Figures& n = run.figures();
  const auto [final_scores, exact_final_scores] = run.FinalScoreChecks();
  const std::vector<std::string> leftovers = run.leftovers();
  std::printf(
      "stress: %d visits (%d closed by the game, %d failed); carrier drops %d quiet + %d random; "
      "kills %d quiet + %d random; %d late callers; %d visits behind the close of March (%d saved into "
      "its archive); %d league runs (%d killed)\n"
      "stress: %d hands, %d extra days, %d feedback messages; %d first banks compared (%d with one "
      "possible value), %d stored scores (%d with one possible value)\n"
      "stress: %d invariant checks, %zu violations; %zu temporary files left by killed nodes\n",
      n.visits, n.closed, n.failed, n.quiet_drops, n.random_drops, n.quiet_kills, n.random_kills, n.late_callers,
      n.behind, run.saved_into_archive(), n.league_runs, n.league_kills, n.hands, n.extra_days, n.feedback_sent,
      n.bank_checks, n.exact_bank_checks,
      final_scores, exact_final_scores,
      findings.checks, run.violations().size() + findings.violations.size(), leftovers.size());
  for (const std::string& v : run.violations()) ADD_FAILURE() << v;
  for (const std::string& v : findings.violations) ADD_FAILURE() << v;
}

// The same new caller arrives on every node at the same moment: the nodes
// start together and one of them holds the player and plays, while the
// others tell the caller that the player is already in the game on another
// node; the caller gets one record.
TEST(MultiNode, SameNewCallerOnEveryNodeAtOncePlaysOnOneAndGetsOneRecord) {
  const int nodes = static_cast<int>(EnvNumber("QD_STRESS_NODES", 4));
  GameDir dir;
  PrepareSystem(dir);
  const std::vector<std::string> callers = {"Nina Newcomer", "Otto Overlap", "Pat Parallel"};
  constexpr char kMenu[] = "Press the key of your choice";
  constexpr char kRefusal[] = "You Are Already In The Game On Another Node";
  for (const std::string& caller : callers) {
    SCOPED_TRACE(caller);
    std::vector<std::unique_ptr<Session>> games;
    for (int node = 1; node <= nodes; ++node) {
      WriteDoorSys(dir, node, caller);
      games.push_back(std::make_unique<Session>(Options{.dir = dir.path(), .term = "ansi", .charset = Charset::Cp437,
                                                        .faketime = "@2026-03-30 10:00:00",
                                                        .env = {{kNodeVariable, std::to_string(node)}}}));
      games.back()->Start();
    }
    for (auto& game : games) ASSERT_TRUE(game->WaitForText("Press Any Key"));
    for (auto& game : games) game->Send(" ");
      // Every node gets as far as it can while the one that plays stays at
    // its start menu; the caller ends a refusal with a key.
    Session* playing = nullptr;
    for (auto& game : games) {
      ASSERT_TRUE(game->WaitForScreen(
          [&](const Screen& s) { return s.Contains(kMenu) || s.Contains(kRefusal); }, "the start menu or the refusal",
          Duration(60000)));
      if (!game->screen().Contains(kMenu)) {
        game->Send(" ");
        continue;
      }
      EXPECT_EQ(playing, nullptr) << "two nodes play the same caller";
      playing = game.get();
    }
    ASSERT_NE(playing, nullptr) << "no node plays the caller";
    for (auto& game : games) {
      if (game.get() == playing) continue;
      ASSERT_TRUE(game->WaitForExit(Duration(60000)));
      EXPECT_EQ(game->exit_code(), 0);
    }
    playing->Send("4");
    ASSERT_TRUE(playing->WaitForText("Leave the game without playing"));
    playing->Send("y");
    ASSERT_TRUE(playing->WaitForExit(Duration(60000)));
  }
  std::vector<std::pair<std::string, RecordKnowledge>> known;
  for (const std::string& caller : callers) known.push_back({caller, {Presence::kYes, {500}}});
  Findings findings;
  CheckPlayerFile(dir, "QUORR-DR.DAT", known, false, &findings);
  for (const std::string& v : findings.violations) ADD_FAILURE() << v;
}

}  // namespace
}  // namespace qd::test::stress
