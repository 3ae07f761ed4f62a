#include "records/rollover.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "common/files.h"
#include "common/ranking.h"
#include "common/retry.h"
#include "common/text.h"
#include "door/config.h"
#include "door/error_handler.h"
#include "records/champion_record.h"
#include "records/player_file.h"
#include "records/player_record.h"
#include "records/record_hooks.h"

namespace qd {

namespace {

// Puts the month's records into ranking order. The ranked file is written
// apart and renamed over the old one, so a rollover cut short leaves either
// the old file or the ranked one, never a mixture. The (record number,
// score) pairs are ranked in one pass; the records are then gathered into
// ranking order by a few more passes, each reading the file in blocks.
void RankPlayerFile() {
  RunFileStep([] {
    RecordFile players(kPlayerFile, kPlayerRecordLength, ExclusiveMode());
    RecordRanking ranking(players, kPlayerScoreOffset, RankingSort::kStable);
    if (ranking.size() == 0) return;
    ReplaceFileInBlocks(kPlayerFile,
                        [&](OpenFile& ranked) { WriteRankedRecords(players, std::move(ranking), &ranked); });
  });
}

// The year a month's player archive was played in: the latest year of the
// last-played dates of its first and last blocks of records; empty when
// none can be read. Every player of a month's file played in that month,
// so a block at each end tells the year: reading a million players' archive
// whole for it took a tenth of a rollover.
std::string PlayedYear(const std::string& archive) {
  int year = 0;
  RecordFile players(archive, kPlayerRecordLength, ExclusiveMode());
  const std::int64_t count = players.Count();
  const auto per_block = static_cast<std::int64_t>(kRecordBlockBytes / kPlayerRecordLength);
  const auto note_year = [&](std::string_view record) {
    const auto y = static_cast<int>(ReadNumber(record.substr(kPlayerLastPlayedOffset + 6, 4)));
    if (y >= 1 && y <= 9999 && y > year) year = y;
  };
  players.Scan([&](std::int64_t number, std::string_view record) {
    note_year(record);
    return number < per_block;
  });
  players.Scan(
      [&](std::int64_t, std::string_view record) {
        note_year(record);
        return true;
      },
      std::max(per_block + 1, count - per_block + 1));
  return year == 0 ? "" : std::to_string(year);
}

// A free name for an archive set aside: "QUORR-DR.3.2025" ("QUORR-DR.3.OLD"
// when the year is not known), then "-2", "-3"... when that is taken.
std::string SetAsideName(const std::string& archive, const std::string& year) {
  const std::string base = archive + "." + (year.empty() ? "OLD" : year);
  std::string name = base;
  for (int n = 2; FileExists(name); ++n) name = base + "-" + std::to_string(n);
  return name;
}

// How a file is archived: copied, or given the archive's name as a second
// name where the file system allows it and the file has the owner and mode
// a copy would have. A second name is only for the player file, which
// leaves play with the close: the close holds it until the marker names the
// month, and from then on nothing writes into it in place (a visit's save
// goes to the archive, the record editor refuses, a visit that finds its
// player finishes the close first). Written into before the marker (after
// a close cut short), it is ranked and archived again by the next close.
enum class ArchiveBy { kCopy, kLink };

// Archives the file open as `file` (whole, by one rename) under `archive`.
// An archive of the same month number from an earlier close is never
// overwritten: it is set aside under a name with `year()`, the year it was
// played. An archive holding the same bytes already (written by a close
// cut short and run again) is left as it is.
void Archive(OpenFile& file, const std::string& archive, const std::function<std::string()>& year, ArchiveBy how) {
  if (FileExists(archive)) {
    // The file itself under both names: it is held here already.
    if (OpenFile(archive, OpenFile::kRead, Share::kNone).SameFileAs(file)) return;
    if (SameContents(file, OpenFile(archive, OpenFile::kRead, ExclusiveMode()))) return;
    RenameFile(archive, SetAsideName(FindFile(archive), year()));
  }
  if (how == ArchiveBy::kLink && ReplaceFileByLink(file, archive)) return;
  CopyFileInBlocks(file, archive);
}

// Archives the file named `name`, when there is one; the file is held
// (alone in multi-node operation) as long as the returned file is open.
std::unique_ptr<OpenFile> ArchiveFile(const std::string& name, const std::string& archive,
                                      const std::function<std::string()>& year, ArchiveBy how) {
  return RunFileStep([&]() -> std::unique_ptr<OpenFile> {
    if (!FileExists(name)) return nullptr;
    auto file = std::make_unique<OpenFile>(name, OpenFile::kRead, ExclusiveMode());
    Archive(*file, archive, year, how);
    return file;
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

void MonthRollover(int month, const Date& today, RecordFile* champion) {
  // 1. Rank the month's players (the first is last month's champion) and
  //    record the league's champion of the month from its scores.
  RankPlayerFile();
  if (TheRecordHooks().record_league_champion) TheRecordHooks().record_league_champion();

  // 2. Archives of the player file and the league's master scores; the
  //    files in play stay until the archives are whole. Archives of the
  //    same month of an earlier year are set aside with that year, which
  //    the old player archive tells (read only when one is set aside).
  const std::string player_archive = PlayerArchiveName(month);
  const bool had_archive = FileExists(player_archive);
  std::optional<std::string> played;
  const auto earlier_year = [&] {
    if (!played) played = had_archive ? PlayedYear(player_archive) : "";
    return *played;
  };
  {
    // The player file and its archive may be one file now: held until the
    // marker names the month, so the record editor cannot write into it.
    const std::unique_ptr<OpenFile> players = ArchiveFile(kPlayerFile, player_archive, earlier_year, ArchiveBy::kLink);
    ArchiveFile(kMasterFile, MasterArchiveName(month), earlier_year, ArchiveBy::kCopy);

    // 3. The marker names the month whose archives are complete; from here
    //    a close cut short is finished by the next maintenance.
    RunFileStep([&] { ReplaceFile(kMaintenanceMarker, std::to_string(month) + "\r\n"); });
  }
  CloseArchivedMonth(month, today, champion);
}

void FinishMonthClose(const Date& today, RecordFile* champion) {
  const int month = MonthBeingClosed();
  // A marker naming no month is not ours to finish; the new day removes it.
  if (month == 0) return;
  CloseArchivedMonth(month, today, champion);
}

int MonthBeingClosed() {
  if (!FileExists(kMaintenanceMarker)) return 0;
  const std::vector<std::string> marker = RunFileStep([] { return ReadLines(kMaintenanceMarker, Share::kNone); });
  const int month = marker.empty() ? 0 : static_cast<int>(ReadNumber(marker[0]));
  return month >= 1 && month <= 12 ? month : 0;
}

}  // namespace qd
