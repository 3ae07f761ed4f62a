// Ranking the month's players and closing a month, with 100, 1,000 and
// 10,000 players, beside the passes of neighbour exchanges they replace
// (on a list, and on the records of the file itself, where that finishes).
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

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

void BM_RankPlayers(benchmark::State& state) {
  const std::vector<RankEntry> list = RankEntriesOf(Month(static_cast<int>(state.range(0))));
  for (auto _ : state) benchmark::DoNotOptimize(RankPlayers(list));
}
BENCHMARK(BM_RankPlayers)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_RankByExchangePasses(benchmark::State& state) {
  const std::vector<RankEntry> list = RankEntriesOf(Month(static_cast<int>(state.range(0))));
  for (auto _ : state) benchmark::DoNotOptimize(literal::RankByPasses(list));
}
BENCHMARK(BM_RankByExchangePasses)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The whole close of March on the first visit of April: ranking the file,
// the champion, the archive.
void BM_MonthRollover(benchmark::State& state) {
  ScratchDirectory dir;
  const std::string month = FileOf(Month(static_cast<int>(state.range(0))));
  ChampionRecord champion = FirstRunChampionRecord(Date{2026, 3, 1});
  for (auto _ : state) {
    state.PauseTiming();
    WriteBytes(kPlayerFile, month);
    WriteBytes(kChampionFile, EncodeChampionRecord(champion));
    state.ResumeTiming();
    RunDayMaintenance(Date{2026, 4, 2});
  }
}
BENCHMARK(BM_MonthRollover)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// Only the ranking of the file in place, record by record; at 10,000
// players it takes far too long to run.
void BM_RankFileByExchangePasses(benchmark::State& state) {
  ScratchDirectory dir;
  const std::string month = FileOf(Month(static_cast<int>(state.range(0))));
  for (auto _ : state) {
    state.PauseTiming();
    WriteBytes(kPlayerFile, month);
    state.ResumeTiming();
    literal::RankFileByPasses(kPlayerFile);
  }
}
BENCHMARK(BM_RankFileByExchangePasses)->Arg(100)->Arg(1000)->Arg(3000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qd
