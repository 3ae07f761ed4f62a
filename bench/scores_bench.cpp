// The month's standings at 100, 1,000 and 10,000 players: the score card's
// data (read the player file, rank it, lay out every line) and the two
// bulletins written whole (read, rank, write both files by rename), each
// beside the literal way: the (record number, score) list ranked by passes
// of neighbour exchanges, then each listed record read from the file by its
// number. Each size first checks that both give the same lines or files:
// the counter same_as_literal is 1 then, and the benchmark stops with an
// error otherwise.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../tests/records/literal_exchange_sort.h"
#include "common/files.h"
#include "common/text.h"
#include "door/config.h"
#include "records/champion_record.h"
#include "records/player_file.h"
#include "scores/bulletins.h"
#include "scores/standings.h"

namespace {

constexpr char kAnsiBulletin[] = "QDBULL.ANS";
constexpr char kAsciiBulletin[] = "QDBULL.ASC";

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
    qd::TheDoorConfig().ansi_bulletin = kAnsiBulletin;
    qd::TheDoorConfig().ascii_bulletin = kAsciiBulletin;
  }
  ~ScratchGame() {
    std::filesystem::current_path(old_);
    std::filesystem::remove_all(path_);
  }

 private:
  std::filesystem::path old_;
  std::filesystem::path path_;
};

// The players of the month file in ranking order, the literal way.
std::vector<qd::PlayerRecord> LiterallyRankedPlayers(std::size_t at_most) {
  qd::RecordFile file(qd::kPlayerFile, qd::kPlayerRecordLength, qd::Share::kNone);
  std::vector<qd::RankEntry> list;
  for (std::int64_t n = 1; n <= file.Count(); ++n)
    list.push_back({static_cast<int>(n), qd::DecodePlayerRecord(file.Read(n)).score});
  std::vector<qd::PlayerRecord> ranked;
  for (const qd::RankEntry& e : qd::literal::RankByPasses(list)) {
    if (ranked.size() == at_most) break;
    ranked.push_back(qd::DecodePlayerRecord(file.Read(e.number)));
  }
  return ranked;
}

// One text per score card line: place, name, score, last play, days played.
std::vector<std::string> CardLines(const std::vector<qd::PlayerRecord>& ranked) {
  std::vector<std::string> lines;
  lines.reserve(ranked.size());
  for (std::size_t i = 0; i < ranked.size(); ++i) {
    const qd::PlayerRecord& r = ranked[i];
    lines.push_back(qd::RankLabel(static_cast<int>(i + 1), 0, 1) + qd::NameColumn(r) + qd::ScoreColumn(r.score, 14) +
                    qd::LastPlayedColumn(r) + qd::RightAligned(std::to_string(r.days_played), 7));
  }
  return lines;
}

std::vector<std::string> ScoreCardLines() {
  const qd::RankedPlayerFile ranked(qd::kPlayerFile);
  return CardLines(ranked.Records(0, ranked.size()));
}
std::vector<std::string> LiteralScoreCardLines() { return CardLines(LiterallyRankedPlayers(SIZE_MAX)); }

void WriteLiteralBulletins() {
  qd::RecordFile champion_file(qd::kChampionFile, qd::kChampionRecordLength, qd::Share::kNone, false);
  const qd::ChampionRecord champion = qd::DecodeChampionRecord(champion_file.Read(1));
  const qd::Bulletins b = qd::MakeBulletins(champion, LiterallyRankedPlayers(qd::kBulletinPlayers));
  qd::ReplaceFile(kAnsiBulletin, b.ansi);
  qd::ReplaceFile(kAsciiBulletin, b.ascii);
}

std::string BulletinBytes() {
  return qd::ReadWholeFile(kAnsiBulletin, qd::Share::kNone) + qd::ReadWholeFile(kAsciiBulletin, qd::Share::kNone);
}

bool Compare(benchmark::State& state, bool same) {
  state.counters["same_as_literal"] = same ? 1 : 0;
  if (!same) state.SkipWithError("the output differs from the literal algorithm's");
  return same;
}

void BM_ScoreCardData(benchmark::State& state) {
  ScratchGame game(static_cast<int>(state.range(0)));
  if (!Compare(state, ScoreCardLines() == LiteralScoreCardLines())) return;
  for (auto _ : state) benchmark::DoNotOptimize(ScoreCardLines());
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_LiteralScoreCardData(benchmark::State& state) {
  ScratchGame game(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(LiteralScoreCardLines());
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_WriteBulletins(benchmark::State& state) {
  ScratchGame game(static_cast<int>(state.range(0)));
  qd::WriteBulletins();
  const std::string written = BulletinBytes();
  WriteLiteralBulletins();
  if (!Compare(state, BulletinBytes() == written)) return;
  for (auto _ : state) qd::WriteBulletins();
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_WriteLiteralBulletins(benchmark::State& state) {
  ScratchGame game(static_cast<int>(state.range(0)));
  for (auto _ : state) WriteLiteralBulletins();
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(BM_ScoreCardData)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LiteralScoreCardData)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WriteBulletins)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WriteLiteralBulletins)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
