// Shared pieces of the stress and crash tests: a multi-node game directory,
// scripted caller visits on pseudo-terminals, what the test knows about each
// caller's record, and the checks of the files left behind.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "harness/harness.h"

namespace qd::test::stress {

// ---- Settings ------------------------------------------------------------------

// A number from the environment, or `fallback` when it is unset or no number.
std::int64_t EnvNumber(const char* name, std::int64_t fallback);

// ---- The game system -----------------------------------------------------------

inline constexpr char kBbsName[] = "Stress BBS";
inline constexpr char kSysopName[] = "Stella Sysop";
inline constexpr int kHandsPerDay = 3;
inline constexpr int kExtraDaysPerDay = 2;
inline constexpr int kPlayAheadDay = 15;
inline constexpr char kAsciiBulletin[] = "QDBULL.ASC";
inline constexpr char kAnsiBulletin[] = "QDBULL.ANS";

// A game directory for a multi-node system: QUORR-DR.CFG with multi-node
// operation, the port "STDIO" and the drop file at nodes/%QDNODE%/DOOR.SYS;
// a league file naming this BBS as member 1; no title files (their pause
// would only slow the callers down).
void PrepareSystem(const GameDir& dir);
// nodes/<node>/DOOR.SYS for `caller` (ANSI colour, 30 minutes).
void WriteDoorSys(const GameDir& dir, int node, const std::string& caller);
// The environment variable that names a node's drop file folder.
inline constexpr char kNodeVariable[] = "QDNODE";

// ---- One caller's visit ----------------------------------------------------------

// How a visit may be cut short: at the script's step `at_step` the caller
// hangs up or the node is killed, either when the game waits quietly for a
// key ("quiet") or a random moment after the step's keys were sent, while
// the game is still working on them ("random").
enum class Cut { kNone, kQuietDrop, kRandomDrop, kQuietKill, kRandomKill };
const char* CutName(Cut cut);

struct VisitPlan {
  std::string dir;
  int node = 1;
  std::string caller;
  std::string faketime;        // FAKETIME for libfaketime
  std::uint64_t seed = 0;      // the caller's choices
  Cut cut = Cut::kNone;
  int cut_step = 0;
  std::string tag;             // marks the feedback lines this visit writes
  bool month_archived = false; // the past-months viewer may show March
  bool sit_until_cutoff = false; // a late caller waits at the table for the time limit
  // Runs when the caller reaches the start menu (the record is loaded).
  std::function<void()> at_start_menu;
};

enum class Ending {
  kClosed,   // the game closed the door and ended with status 0
  kDropped,  // the caller hung up; the game ended with status 0
  kKilled,   // SIGKILL
  kFailed,   // the script met something it did not expect
};

// A feedback message as the caller typed it.
struct Feedback {
  std::string caller;
  std::vector<std::string> lines;
  bool sent = false;   // confirmed with "Y" and its "written" line seen
  bool maybe = false;  // "Y" was sent just before the visit was cut
};

struct VisitResult {
  Ending ending = Ending::kFailed;
  std::string failure;          // kFailed: what went wrong, with the screen
  bool reached_menu = false;    // the start menu was seen: the record exists
  bool maybe_loaded = false;    // the game may have looked the caller up
  // The bank on the first table of the visit: what the record held (or 500
  // for a player bankrupt last time).
  std::optional<std::int64_t> first_bank;
  std::optional<std::int64_t> bank;  // the bank last read
  // Values the record's score may hold after the visit: `keep_prior` means
  // the score the record had before the visit is still possible.
  bool keep_prior = true;
  std::set<std::int64_t> saved;
  // The activity log: the reason this visit must have written, or the
  // reasons of which it may have written one.
  std::string log_reason;              // "" when none is certain
  std::set<std::string> maybe_reasons;
  std::vector<Feedback> feedback;
  int hands = 0;
  int extra_days = 0;
};

VisitResult RunCallerVisit(const VisitPlan& plan);

// A league run ("quorrel-draw IBBS") on the console, killed after
// `kill_after_ms` when that is 0 or more. True when it ran or was killed as
// planned; `failure` says otherwise.
bool RunLeagueJob(const std::string& dir, const std::string& faketime, int kill_after_ms,
                  std::string* failure);

// ---- What the test knows of a caller's record --------------------------------------

enum class Presence { kNo, kYes, kMaybe };

struct RecordKnowledge {
  Presence presence = Presence::kNo;
  std::set<std::int64_t> scores;  // possible scores when the record exists
  bool unknown = false;           // a visit failed: nothing is known any more
};

// Folds a visit into what is known of the caller's record of that month.
// Returns a description of a mismatch between what the visit showed and
// what was known ("" when none); `exact_check` tells whether the first
// bank was compared with a single known value.
std::string ApplyVisit(const VisitResult& visit, RecordKnowledge* known, bool* exact_check);

// ---- Checks of the files -------------------------------------------------------------

struct Findings {
  int checks = 0;
  std::vector<std::string> violations;
  void Check(bool ok, const std::string& what);
};

struct LogExpectation {
  std::multiset<std::string> certain;   // reasons this caller's visits wrote
  int one_of = 0;                       // visits that wrote one of `other_reasons`
  int maybe = 0;                        // visits that may have written one of them
  std::set<std::string> other_reasons;
};

// Player record files: length, names, and the scores against `known`
// (callers missing from `known` must have no record).
void CheckPlayerFile(const GameDir& dir, const std::string& name,
                     const std::vector<std::pair<std::string, RecordKnowledge>>& known,
                     bool ranked, Findings* f);
void CheckChampionFile(const GameDir& dir, int month, int year, Findings* f);
void CheckActivityLog(const GameDir& dir,
                      const std::vector<std::pair<std::string, LogExpectation>>& expected,
                      Findings* f);
void CheckBulletins(const GameDir& dir, Findings* f);
void CheckFeedback(const GameDir& dir, const std::vector<Feedback>& messages, Findings* f);
// Node score files, the master score file and its archives: whole records,
// one entry per player and BBS.
void CheckLeagueFiles(const GameDir& dir, Findings* f);
// Last month's champion in QUORR-DR.CHP is record 1 of the archive.
void CheckLastMonthChampion(const GameDir& dir, const std::string& archive, Findings* f);
// No error log, but for the line that tells of a save into March's archive
// for each caller of `crossed` (callers whose visits another node's close
// of March overtook); no maintenance marker left. Returns how many such
// lines there are.
int CheckNoErrors(const GameDir& dir, Findings* f, const std::set<std::string>& crossed = {});

// Names of temporary files left by bulletin or record replacement ("~").
std::vector<std::string> LeftoverTemporaries(const GameDir& dir);

// The key a caller's record is found by (first 30 characters, trimmed,
// upper case).
std::string RecordKey(const std::string& caller);

}  // namespace qd::test::stress
