// Ranking the month's players and closing a month, with 100, 1,000 and
// 10,000 players, beside the passes of neighbour exchanges they replace
// (on a list, and on the records of the file itself, where that finishes).
// Each size first checks that both give the same order: the counter
// same_as_literal is 1 then, and the benchmark stops with an error otherwise.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "../tests/records/literal_exchange_sort.h"
#include "common/files.h"
#include "records/champion_record.h"
#include "records/day_check.h"
#include "records/player_file.h"
#include "records/player_record.h"

namespace qd {
namespace {

// Scores from a few hundred distinct values, so that ties are common, as
// they are among players who have barely played.
std::vector<PlayerRecord> Month(int players) {
  std::mt19937 random(static_cast<unsigned>(players));
  std::vector<PlayerRecord> out;
  out.reserve(static_cast<std::size_t>(players));
  for (int i = 0; i < players; ++i) {
    PlayerRecord r = NewPlayerRecord("PLAYER " + std::to_string(i), 20, Date{2026, 3, 1 + i % 28});
    r.score = MoneyFromUnits(static_cast<std::int64_t>(random() % 400) * 5);
    out.push_back(r);
  }
  return out;
}

std::string FileOf(const std::vector<PlayerRecord>& players) {
  std::string bytes;
  for (const PlayerRecord& p : players) bytes += EncodePlayerRecord(p);
  return bytes;
}

// The month's file as the exchange passes on a list rank it.
std::string LiterallyRankedFile(const std::vector<PlayerRecord>& players) {
  std::vector<PlayerRecord> ranked;
  for (const RankEntry& e : literal::RankByPasses(literal::RankEntriesOf(players)))
    ranked.push_back(players[static_cast<std::size_t>(e.number - 1)]);
  return FileOf(ranked);
}

// Notes whether the output matched the literal algorithm's.
bool Compare(benchmark::State& state, bool same) {
  state.counters["same_as_literal"] = same ? 1 : 0;
  if (!same) state.SkipWithError("the output differs from the literal algorithm's");
  return same;
}

void WriteBytes(const std::string& name, const std::string& bytes) {
  OpenFile f(name, OpenFile::kReadWrite, Share::kNone);
  f.Truncate(0);
  f.WriteAt(0, bytes);
}

// The game works in its current directory: each benchmark runs in a scratch one.
class ScratchDirectory {
 public:
  ScratchDirectory() : old_(std::filesystem::current_path()) {
    char pattern[] = "/tmp/qd-bench-XXXXXX";
    path_ = mkdtemp(pattern);
    std::filesystem::current_path(path_);
  }
  ~ScratchDirectory() {
    std::filesystem::current_path(old_);
    std::filesystem::remove_all(path_);
  }

 private:
  std::filesystem::path old_, path_;
};

// Distinct lists of `players` entries scored as Month() scores, a million
// entries in all: a sort repeated on one small list gets faster than any
// real ranking, as the processor learns the outcome of its every comparison.
std::vector<std::vector<RankEntry>> Lists(int players) {
  std::mt19937 random(static_cast<unsigned>(players));
  std::vector<std::vector<RankEntry>> lists(static_cast<std::size_t>(std::max(4, 1000000 / players)));
  for (std::vector<RankEntry>& list : lists) {
    for (int i = 0; i < players; ++i)
      list.push_back({i + 1, MoneyFromUnits(static_cast<std::int64_t>(random() % 400) * 5)});
  }
  return lists;
}

void BM_RankPlayers(benchmark::State& state) {
  const std::vector<std::vector<RankEntry>> lists = Lists(static_cast<int>(state.range(0)));
  if (!Compare(state, RankPlayers(lists[0]) == literal::RankByPasses(lists[0]))) return;
  std::size_t next = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(RankPlayers(lists[next]));
    next = (next + 1) % lists.size();
  }
}
BENCHMARK(BM_RankPlayers)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_RankByExchangePasses(benchmark::State& state) {
  const std::vector<std::vector<RankEntry>> lists = Lists(static_cast<int>(state.range(0)));
  std::size_t next = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(literal::RankByPasses(lists[next]));
    next = (next + 1) % lists.size();
  }
}
BENCHMARK(BM_RankByExchangePasses)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The whole close of March on the first visit of April: ranking the file,
// the champion, the archive.
void BM_MonthRollover(benchmark::State& state) {
  ScratchDirectory dir;
  const std::vector<PlayerRecord> players = Month(static_cast<int>(state.range(0)));
  const std::string month = FileOf(players);
  ChampionRecord champion = FirstRunChampionRecord(Date{2026, 3, 1});
  for (auto _ : state) {
    state.PauseTiming();
    WriteBytes(kPlayerFile, month);
    WriteBytes(kChampionFile, EncodeChampionRecord(champion));
    state.ResumeTiming();
    RunDayMaintenance(Date{2026, 4, 2});
  }
  // March's archive holds the month in ranking order.
  Compare(state, ReadWholeFile("QUORR-DR.3", Share::kNone) == LiterallyRankedFile(players));
}
BENCHMARK(BM_MonthRollover)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// Only the ranking of the file in place, record by record; at 10,000
// players it takes far too long to run.
void BM_RankFileByExchangePasses(benchmark::State& state) {
  ScratchDirectory dir;
  const std::vector<PlayerRecord> players = Month(static_cast<int>(state.range(0)));
  const std::string month = FileOf(players);
  for (auto _ : state) {
    state.PauseTiming();
    WriteBytes(kPlayerFile, month);
    state.ResumeTiming();
    literal::RankFileByPasses(kPlayerFile);
  }
  Compare(state, ReadWholeFile(kPlayerFile, Share::kNone) == LiterallyRankedFile(players));
}
BENCHMARK(BM_RankFileByExchangePasses)->Arg(100)->Arg(1000)->Arg(3000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qd
