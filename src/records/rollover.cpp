#include "records/rollover.h"

#include "common/files.h"
#include "common/ranking.h"
#include "common/retry.h"
#include "common/text.h"
#include "door/config.h"
#include "records/champion_record.h"
#include "records/player_file.h"
#include "records/player_record.h"
#include "records/record_hooks.h"

namespace qd {

namespace {

// Puts the month's records into ranking order. The ranked file is written
// apart and renamed over the old one, so a rollover cut short leaves either
// the old file or the ranked one, never a mixture. Only the (record number,
// score) pairs are held; the records are copied over in ranking order.
void RankPlayerFile() {
  RunFileStep([] {
    RecordFile players(kPlayerFile, kPlayerRecordLength, ExclusiveMode());
    const RecordRanking ranking(players, kPlayerScoreOffset);
    if (ranking.size() == 0) return;
    ReplaceFileInBlocks(kPlayerFile, [&](OpenFile& ranked) {
      RecordWriter writer(&ranked, kPlayerRecordLength);
      for (std::int64_t place = 0; place < ranking.size(); ++place)
        writer.Add(players.Read(ranking.at(place).number));
      writer.Flush();
    });
  });
}

// Copies `file` to `archive` (whole, by one rename) when `file` exists.
void ArchiveCopy(const std::string& file, const std::string& archive) {
  RunFileStep([&] {
    if (FileExists(file)) CopyFileInBlocks(file, archive, ExclusiveMode());
  });
}

// The first record of a ranked player file: last month's champion; a blank
// name and 0 for a month without players.
PlayerRecord TopPlayerOf(const std::string& ranked_file) {
  PlayerRecord top;
  RunFileStep([&] {
    if (!FileExists(ranked_file)) return;
    RecordFile archive(ranked_file, kPlayerRecordLength, ExclusiveMode(), false);
    if (archive.Count() > 0) top = DecodePlayerRecord(archive.Read(1));
  });
  return top;
}

// Closes month `month`, whose archives are whole (the month may be out of
// range when the champion file's date was damaged).
void CloseArchivedMonth(int month, const Date& today, RecordFile* champion) {
  // 4. Last month's champion and the new month in play, unless a close
  //    cut short had already written them.
  RunFileStep([&] {
    ChampionRecord record = DecodeChampionRecord(champion->Read(1));
    if (!IsNewMonth(record, today)) return;
    const PlayerRecord top = TopPlayerOf(PlayerArchiveName(month));
    record.last_month_name = top.name;
    record.last_month_score = top.score;
    record.month_date = FormatDate(today);
    champion->Write(1, EncodeChampionRecord(record));
  });
  ResetSharingRetries();
  // 5. The month's files leave play.
  RunFileStep([] { DeleteFile(kPlayerFile); });
  RunFileStep([] { DeleteMatching(kNodeScoreFiles); });
  RunFileStep([] { DeleteFile(kMasterFile); });
  RunFileStep([] { DeleteFile(kTimeStampFile); });
  RunFileStep([] { DeleteFile(kMaintenanceMarker); });
}

}  // namespace

std::string MasterArchiveName(int month) { return std::string("MASTER.") + std::to_string(month); }

void MonthRollover(int month, const Date& today, RecordFile* champion) {
  // 1. Rank the month's players (the first is last month's champion) and
  //    record the league's champion of the month from its scores.
  RankPlayerFile();
  if (TheRecordHooks().record_league_champion) TheRecordHooks().record_league_champion();

  // 2. Archive copies of the player file and the league's master scores;
  //    the files in play stay until the archives are whole.
  ArchiveCopy(kPlayerFile, PlayerArchiveName(month));
  ArchiveCopy(kMasterFile, MasterArchiveName(month));

  // 3. The marker names the month whose archives are complete; from here a
  //    close cut short is finished by the next maintenance.
  RunFileStep([&] { ReplaceFile(kMaintenanceMarker, std::to_string(month) + "\r\n"); });
  CloseArchivedMonth(month, today, champion);
}

void FinishMonthClose(const Date& today, RecordFile* champion) {
  if (!FileExists(kMaintenanceMarker)) return;
  const std::vector<std::string> marker = RunFileStep([] { return ReadLines(kMaintenanceMarker, Share::kNone); });
  const int month = marker.empty() ? 0 : static_cast<int>(ReadNumber(marker[0]));
  // A marker naming no month is not ours to finish; the new day removes it.
  if (month < 1 || month > 12) return;
  CloseArchivedMonth(month, today, champion);
}

}  // namespace qd
