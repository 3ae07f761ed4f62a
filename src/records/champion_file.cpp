/*
 * Opens the champion file through RunFileStep, either held open (HoldChampionRecord) or read once
 * (ReadChampionFile), and applies the all-time champion rule, keeping TheChampionRecord in step
 * with what this node last read or wrote.
 */
#include "records/champion_file.h"

#include "common/files.h"
#include "common/retry.h"
#include "door/config.h"
#include "door/error_handler.h"

namespace qd {

std::optional<ChampionRecord> ReadChampionFile() {
  // The hold is a temporary, so its file closes at the end of this statement and only the record
  // survives.
  std::optional<ChampionRecord> out = HoldChampionRecord(SharedMode()).record;
  if (out) TheChampionRecord() = *out;
  return out;
}

ChampionHold HoldChampionRecord(Share share, bool writable) {
  return RunFileStep([share, writable] {
    ChampionHold hold;
    if (!FileExists(kChampionFile)) return hold;
    hold.file = std::make_unique<RecordFile>(kChampionFile, kChampionRecordLength, share, writable);
    if (hold.file->Count() >= 1) hold.record = DecodeChampionRecord(hold.file->Read(1));
    return hold;
  });
}

long HeldMonthInPlay(const ChampionHold& hold) { return hold.record ? KnownMonthInPlay(*hold.record) : 0; }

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
    // This is set even when nothing was written, so the score card shows the stored champion.
    TheChampionRecord() = champion;
  });
  ResetSharingRetries();
}

}  // namespace qd
