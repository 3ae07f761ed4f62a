// The month's standings at 100, 1,000 and 10,000 players: the score card's
// data (read the player file, rank it, lay out every line) and the two
// bulletins written whole (read, rank, write both files by rename).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "common/files.h"
#include "common/text.h"
#include "door/config.h"
#include "records/champion_record.h"
#include "records/player_file.h"
#include "scores/bulletins.h"
#include "scores/standings.h"

namespace {

// A working directory of its own holding a player file of `players` records
// with scattered scores and a champion file; removed afterwards.
class ScratchGame {
 public:
  explicit ScratchGame(int players) : old_(std::filesystem::current_path()) {
    char tmpl[] = "/tmp/qd-scores-bench-XXXXXX";
    path_ = mkdtemp(tmpl);
    std::filesystem::current_path(path_);
    std::string all;
    for (int i = 0; i < players; ++i) {
      qd::PlayerRecord r = qd::NewPlayerRecord("Player " + std::to_string(i + 1), 99, qd::Date{2026, 3, 1 + i % 28});
      r.score = qd::MoneyFromUnits((static_cast<std::int64_t>(i) * 7919 % 100003) * 37);
      r.days_played = static_cast<std::int16_t>(1 + i % 31);
      all += qd::EncodePlayerRecord(r);
    }
    qd::RecordFile(qd::kPlayerFile, qd::kPlayerRecordLength, qd::Share::kNone).file().WriteAt(0, all);
    qd::RecordFile(qd::kChampionFile, qd::kChampionRecordLength, qd::Share::kNone)
        .Write(1, qd::EncodeChampionRecord(qd::FirstRunChampionRecord(qd::Date{2026, 3, 1})));
    qd::Config().ansi_bulletin = "QDBULL.ANS";
    qd::Config().ascii_bulletin = "QDBULL.ASC";
  }
  ~ScratchGame() {
    std::filesystem::current_path(old_);
    std::filesystem::remove_all(path_);
  }

 private:
  std::filesystem::path old_;
  std::filesystem::path path_;
};

void BM_ScoreCardData(benchmark::State& state) {
  ScratchGame game(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    std::size_t bytes = 0;
    for (const qd::PlayerRecord& r : qd::RankedPlayers(qd::kPlayerFile)) {
      bytes += qd::NameColumn(r).size() + qd::ScoreColumn(r.score, 14).size() + qd::LastPlayedColumn(r).size() +
               qd::RightAligned(std::to_string(r.days_played), 7).size();
    }
    benchmark::DoNotOptimize(bytes);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_WriteBulletins(benchmark::State& state) {
  ScratchGame game(static_cast<int>(state.range(0)));
  for (auto _ : state) qd::WriteBulletins();
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(BM_ScoreCardData)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WriteBulletins)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
