#include "records/champion_file.h"

#include "common/files.h"
#include "common/retry.h"
#include "door/config.h"

namespace qd {

std::optional<ChampionRecord> ReadChampionFile() {
  std::optional<ChampionRecord> out = RunFileStep([]() -> std::optional<ChampionRecord> {
    if (!FileExists(kChampionFile)) return std::nullopt;
    RecordFile file(kChampionFile, kChampionRecordLength, SharedMode(), false);
    if (file.Count() < 1) return std::nullopt;
    return DecodeChampionRecord(file.Read(1));
  });
  if (out) VisitChampion() = *out;
  return out;
}

void UpdateAllTimeChampion(const PlayerRecord& player) {
  RunFileStep([&] {
    if (!FileExists(kChampionFile)) return;
    RecordFile file(kChampionFile, kChampionRecordLength, ExclusiveMode());
    if (file.Count() < 1) return;
    ChampionRecord champion = DecodeChampionRecord(file.Read(1));
    if (player.score > champion.all_time_score) {
      champion.all_time_name = player.name;
      champion.all_time_score = player.score;
      file.Write(1, EncodeChampionRecord(champion));
    }
    VisitChampion() = champion;
  });
  ResetSharingRetries();
}

}  // namespace qd
