#include "records/rollover.h"

#include "common/retry.h"
#include "door/config.h"
#include "records/champion_record.h"
#include "records/player_file.h"
#include "records/player_record.h"
#include "records/record_hooks.h"

namespace qd {

namespace {

// Puts the month's records into ranking order. The ranked file is written
// apart and renamed over the old one, so a rollover cut short leaves either
// the old file or the ranked one, never a mixture. Returns the top record,
// or nothing when the month had no players.
std::string RankPlayerFile() {
  return RunFileStep([] {
    RecordFile players(kPlayerFile, kPlayerRecordLength, ExclusiveMode());
    std::vector<std::string> ranked = RankRecords(players.ReadAllRecords());
    if (ranked.empty()) return std::string();
    std::string bytes;
    bytes.reserve(ranked.size() * kPlayerRecordLength);
    for (const std::string& r : ranked) bytes += r;
    ReplaceFile(kPlayerFile, bytes);
    return ranked.front();
  });
}

// Replaces `archive` by `file` when `file` exists.
void ArchiveFile(const std::string& file, const std::string& archive) {
  RunFileStep([&] {
    if (!FileExists(file)) return;
    DeleteFile(archive);
    RenameFile(file, archive);
  });
}

}  // namespace

std::string MasterArchiveName(int month) { return std::string("MASTER.") + std::to_string(month); }

std::vector<std::string> RankRecords(const std::vector<std::string>& records) {
  std::vector<PlayerRecord> decoded;
  decoded.reserve(records.size());
  for (const std::string& r : records) decoded.push_back(DecodePlayerRecord(r));
  std::vector<std::string> out;
  out.reserve(records.size());
  for (const RankEntry& e : RankPlayers(RankEntriesOf(decoded)))
    out.push_back(records[static_cast<std::size_t>(e.number - 1)]);
  return out;
}

void MonthRollover(int month, const Date& today, RecordFile* champion) {
  // 1. Rank the month's players; the first is last month's champion. An
  //    empty month leaves a blank name and 0.
  std::string top = RankPlayerFile();
  PlayerRecord top_player;
  if (!top.empty()) top_player = DecodePlayerRecord(top);

  // 2. Record last month's champion and the new month in play.
  RunFileStep([&] {
    ChampionRecord record = DecodeChampionRecord(champion->Read(1));
    record.last_month_name = top_player.name;
    record.last_month_score = top_player.score;
    record.month_date = FormatDate(today);
    champion->Write(1, EncodeChampionRecord(record));
  });
  ResetSharingRetries();

  // 3. The league's champion of the month, before its scores are archived.
  if (TheRecordHooks().record_league_champion) TheRecordHooks().record_league_champion();

  // 4. Archive the month and clear the league's working files.
  ArchiveFile(kPlayerFile, PlayerArchiveName(month));
  RunFileStep([] { DeleteMatching(kNodeScoreFiles); });
  ArchiveFile(kMasterFile, MasterArchiveName(month));
  RunFileStep([] { DeleteFile(kTimeStampFile); });
  RunFileStep([] { DeleteFile(kMaintenanceMarker); });
}

}  // namespace qd
