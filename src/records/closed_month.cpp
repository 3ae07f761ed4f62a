/*
 * Saves a record whose month another node closed while the visit played. SaveIntoClosedMonth holds
 * the champion file alone for the whole save and compares the record's home month with the month
 * in play. From that it writes to the player file, into the closed month's archive (reranked and
 * replaced), or only to the error log. The current player state keeps the new home, whether the
 * close was reported, and the record last saved.
 */
#include "records/closed_month.h"

#include <algorithm>
#include <string>
#include <vector>

#include "common/files.h"
#include "common/ranking.h"
#include "common/retry.h"
#include "common/text.h"
#include "door/config.h"
#include "door/drop_file.h"
#include "door/error_handler.h"
#include "door/error_log.h"
#include "records/champion_file.h"
#include "records/day_check.h"
#include "records/rollover.h"

namespace qd {

namespace {

// The month still in play: the record over the player's own in
// QUORR-DR.DAT, or after the last, and that file the record's home.
void SaveIntoPlayerFile(CurrentPlayerState* current) {
  RunFileStep([&] {
    auto file = std::make_shared<RecordFile>(kPlayerFile, kPlayerRecordLength, ExclusiveMode());
    // The callback returns false at the first record with the player's name. A result of 0 means
    // none matched, so the record goes after the last.
    std::int64_t number =
        file->Scan([&](std::int64_t, std::string_view record) { return !IsPlayerNamed(record, current->record.name); });
    if (number == 0) number = file->Count() + 1;
    file->Write(number, EncodePlayerRecord(current->record));
    // The file stays open through home.file for later saves; only this write's lock is released.
    file->file().Unlock();
    current->number = static_cast<int>(number);
    current->home.file = file;
  });
}

// The month closed: `record` over the player's own record in `archive` (after
// the last when it has none), the archive ranked again by the one ranking
// of players and replaced whole. Ties keep the archive's order, which is the
// ranking the close made. Returns the archive's first record.
PlayerRecord SaveIntoArchive(const std::string& archive, const PlayerRecord& record) {
  return RunFileStep([&] {
    const RecordFile file(archive, kPlayerRecordLength, ExclusiveMode(), false);
    std::vector<std::string> records = file.ReadAllRecords();
    auto own = std::find_if(records.begin(), records.end(),
                            [&](const std::string& r) { return IsPlayerNamed(r, record.name); });
    // An empty placeholder at the end takes the record when the archive has none for this player.
    // The list therefore always holds at least one record, so ranked.front() exists.
    if (own == records.end()) own = records.insert(records.end(), std::string());
    *own = EncodePlayerRecord(record);
    std::vector<RankEntry> list;
    list.reserve(records.size());
    for (std::size_t i = 0; i < records.size(); ++i)
      list.push_back({static_cast<int>(i + 1), GetFixed64(records[i].data() + kPlayerScoreOffset)});
    const std::vector<RankEntry> ranked = RankPlayers(std::move(list));
    ReplaceFileInBlocks(archive, [&](OpenFile& out) {
      RecordWriter writer(&out, kPlayerRecordLength);
      for (const RankEntry& entry : ranked) writer.Add(records[static_cast<std::size_t>(entry.number - 1)]);
      writer.Flush();
    });
    return DecodePlayerRecord(records[static_cast<std::size_t>(ranked.front().number - 1)]);
  });
}

// Last month's champion from the archive's first record, when it changed.
void DecideLastMonthChampion(const ChampionHold& champion, const PlayerRecord& top) {
  // This is reached only when the month in play is one after the record's month. That requires a
  // record in the hold, so both record and file are there.
  ChampionRecord record = *champion.record;
  if (record.last_month_name != top.name || record.last_month_score != top.score) {
    record.last_month_name = top.name;
    record.last_month_score = top.score;
    RunFileStep([&] { champion.file->Write(1, EncodeChampionRecord(record)); });
  }
  TheChampionRecord() = record;
}

// "March 2026 was closed while JOE CALLER played on node 2"
std::string WhatHappened(long month, const PlayerRecord& record) {
  // A node of 0 or less leaves the node out of the message.
  const std::string node = TheCallerInfo().node > 0 ? " on node " + std::to_string(TheCallerInfo().node) : "";
  return MonthName(MonthOfCount(month)) + " " + std::to_string(YearOfCount(month)) + " was closed while " +
         Trim(record.name) + " played" + node;
}

void NoteSavedIntoArchive(long month, const PlayerRecord& record, const std::string& archive) {
  AppendErrorLog(ErrorLogEntry(
      "WARNING", WhatHappened(month, record) + "; the visit's play was saved into " + archive +
                     (LeagueActive() ? ", not posted to the league" : "")));
}

void NoteLost(long month, const PlayerRecord& record, const std::string& archive) {
  const std::string which =
      month == 0 ? "the month it was played in is not known" : archive + " no longer holds that month";
  AppendErrorLog(ErrorLogEntry(
      "WARNING", WhatHappened(month, record) + " and " + which + "; the record was not saved: score " +
                     std::to_string(MoneyToUnits(record.score)) + ", " + std::to_string(record.days_played) +
                     " days played, last played " + Trim(record.last_played)));
}

}  // namespace

void SaveIntoClosedMonth(CurrentPlayerState* current) {
  if (current->closed_month_save == current->record) return;
  const ChampionHold champion = HoldChampionRecord(ExclusiveMode(), true);
  const long month = current->home.month;
  const long in_play = HeldMonthInPlay(champion);
  const int number = month == 0 ? 0 : MonthOfCount(month);
  const bool close_unfinished = number != 0 && MonthBeingClosed() == number;
  // Example with a home month of March 2026 (24315). In play 24315 with no close of March under
  // way: the player file. In play 24316, or 24315 while a close of March is unfinished: the March
  // archive, if it exists. In play 24317 or later, a home month of 0, or a missing archive: lost.
  if (month != 0 && in_play == month && !close_unfinished) {
    SaveIntoPlayerFile(current);
    ResetSharingRetries();
    return;
  }
  const std::string archive = PlayerArchiveName(number);
  const bool closed = month != 0 && (in_play == month + 1 || (in_play == month && close_unfinished));
  if (closed && FileExists(archive)) {
    const PlayerRecord top = SaveIntoArchive(archive, current->record);
    if (in_play == month + 1) DecideLastMonthChampion(champion, top);
    if (!current->month_closed) NoteSavedIntoArchive(month, current->record, archive);
  } else {
    NoteLost(month, current->record, archive);
  }
  // These are set after a lost save too. The warning is therefore not repeated, and a loss is
  // logged again only once the record changes.
  current->month_closed = true;
  current->closed_month_save = current->record;
  ResetSharingRetries();
}

}  // namespace qd
