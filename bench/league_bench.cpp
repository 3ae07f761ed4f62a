// The league run's merge with 20 members of 50, 500 and 5,000 players each
// (1,000, 10,000 and 100,000 node records), into an empty master score file
// and into a full one (every record replaces an entry), beside the literal
// merge that searches MASTER.QD from record 1 for every node record, where
// that finishes. Each run works on real files in a scratch directory. The
// literal merge then checks that the indexed merge of the same league writes
// the same master score file: the counter same_as_literal is 1 then, and the
// benchmark stops with an error otherwise.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>

#include "../tests/league/league_generator.h"
#include "../tests/league/literal_merge.h"
#include "common/files.h"
#include "league/league_merge.h"

namespace {

constexpr int kMembers = 20;
constexpr int kMonth = 3;
const qd::Date kToday{2026, kMonth, 21};

// A scratch working directory holding a generated league.
class LeagueDir {
 public:
  explicit LeagueDir(int players) : old_(std::filesystem::current_path()) {
    char tmpl[] = "/tmp/qd-league-bench-XXXXXX";
    path_ = mkdtemp(tmpl);
    std::filesystem::current_path(path_);
    qd::test::LeagueShape shape;
    shape.members = kMembers;
    shape.players = players;
    qd::test::GenerateLeague(shape, 7, kMonth);
  }
  ~LeagueDir() {
    std::filesystem::current_path(old_);
    std::filesystem::remove_all(path_);
  }

 private:
  std::filesystem::path old_;
  std::filesystem::path path_;
};

void Report(benchmark::State& state, int players) {
  state.SetItemsProcessed(state.iterations() * kMembers * players);
  state.counters["node_records"] = kMembers * players;
  state.counters["master_bytes"] = static_cast<double>(qd::FileSize(qd::kMasterFile));
}

// Runs `merge` into an empty master score file at every iteration.
template <typename Merge>
void MergeIntoEmptyMaster(benchmark::State& state, int players, Merge merge) {
  for (auto _ : state) {
    state.PauseTiming();
    qd::DeleteFile(qd::kMasterFile);
    state.ResumeTiming();
    merge();
  }
  Report(state, players);
}

// Registered first: a CSV report takes its columns from the first run, and
// only this one has the counter same_as_literal.
//
// The literal merge is quadratic in file reads: 50 players a member take a
// quarter second, 500 half a minute, and 5,000 would take some 45 minutes,
// so that size is left out.
void BM_LiteralMergeIntoEmptyMaster(benchmark::State& state) {
  const int players = static_cast<int>(state.range(0));
  LeagueDir dir(players);
  MergeIntoEmptyMaster(state, players, [] { qd::test::LiteralLeagueMerge(kMonth); });
  const std::string literal = qd::ReadWholeFile(qd::kMasterFile, qd::Share::kNone);
  qd::DeleteFile(qd::kMasterFile);
  qd::RunLeagueMerge(kToday, 0);
  const bool same = qd::ReadWholeFile(qd::kMasterFile, qd::Share::kNone) == literal;
  state.counters["same_as_literal"] = same ? 1 : 0;
  if (!same) state.SkipWithError("the indexed merge wrote another master score file");
}
BENCHMARK(BM_LiteralMergeIntoEmptyMaster)->Arg(50)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LiteralMergeIntoEmptyMaster)->Arg(500)->Iterations(1)->Unit(benchmark::kSecond);

void BM_IndexedMergeIntoEmptyMaster(benchmark::State& state) {
  const int players = static_cast<int>(state.range(0));
  LeagueDir dir(players);
  MergeIntoEmptyMaster(state, players, [] { benchmark::DoNotOptimize(qd::RunLeagueMerge(kToday, 0)); });
}
BENCHMARK(BM_IndexedMergeIntoEmptyMaster)->Arg(50)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond);

void BM_IndexedMergeIntoFullMaster(benchmark::State& state) {
  const int players = static_cast<int>(state.range(0));
  LeagueDir dir(players);
  qd::RunLeagueMerge(kToday, 0);
  for (auto _ : state) benchmark::DoNotOptimize(qd::RunLeagueMerge(kToday, 0));
  Report(state, players);
}
BENCHMARK(BM_IndexedMergeIntoFullMaster)->Arg(50)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond);

}  // namespace
