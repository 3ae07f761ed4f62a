#include "records/day_check.h"

#include <memory>

#include "common/file_names.h"
#include "common/files.h"
#include "common/retry.h"
#include "common/text.h"
#include "door/activity_log.h"
#include "door/config.h"
#include "door/error_handler.h"
#include "door/error_log.h"
#include "door/input.h"
#include "door/line_control.h"
#include "door/screen.h"
#include "door/terminal.h"
#include "records/champion_file.h"
#include "records/champion_record.h"
#include "records/player_file.h"
#include "records/player_record.h"
#include "records/rollover.h"
#include "records/visit_state.h"

namespace qd {

namespace {

// One attempt to take the champion file alone: nothing when another node
// holds it (only possible in multi-node operation).
std::unique_ptr<RecordFile> TryHoldChampionFile() {
  try {
    return std::make_unique<RecordFile>(kChampionFile, kChampionRecordLength, ExclusiveMode());
  } catch (const RunTimeError& e) {
    if (e.HeldByAnother() && TheDoorConfig().multi_node) return nullptr;
    throw;
  }
}

// Takes the champion file for the maintenance, waiting in one-second pauses
// while another node's maintenance runs. A node that never gets it ends its
// visit rather than work on files another node is rewriting.
std::unique_ptr<RecordFile> HoldChampionFile() {
  for (int pauses = 0;; ++pauses) {
    std::unique_ptr<RecordFile> file = RunFileStep(TryHoldChampionFile);
    if (file) return file;
    if (pauses == kMaintenancePauses) EndVisitFromDoor(kMaintenanceTimeOut);
    Pause(1.0, false);
  }
}

// No champion file yet: the game starts afresh.
ChampionRecord FirstRunSetUp(RecordFile* champion, const Date& today) {
  RunFileStep([] {
    DeleteFile(kPlayerFile);
    DeleteMatching(kNodeScoreFiles);
    DeleteFile(kMasterFile);
    DeleteFile(kTimeStampFile);
  });
  ChampionRecord record = FirstRunChampionRecord(today);
  RunFileStep([&] { champion->Write(1, EncodeChampionRecord(record)); });
  ResetSharingRetries();
  return record;
}

// A champion file that holds part of a record, or none while players are on
// file, was damaged or lost, which is no first run: the champion record
// starts afresh for the current month, the month's players and league files
// stay in play, and the sysop reads what happened in the error log.
ChampionRecord RepairChampionFile(RecordFile* champion, std::int64_t size, std::int64_t players, const Date& today) {
  ChampionRecord record = FirstRunChampionRecord(today);
  RunFileStep([&] {
    champion->file().Truncate(0);
    champion->Write(1, EncodeChampionRecord(record));
  });
  ResetSharingRetries();
  const std::string found = size == 0 ? "was missing or empty with " + Plural(players, "player") + " on file"
                                      : "held " + std::to_string(size) + " bytes, part of a record";
  AppendErrorLog(ErrorLogEntry("WARNING", std::string(kChampionFile) + " " + found + "; it was made again for " +
                                              MonthName(today.month) + " " + std::to_string(today.year) +
                                              " and the players and league files were kept"));
  return record;
}

// A date before the month in play stays in that month; the sysop hears of
// the clock (or a node's time zone) in the error log.
void NoteDateBeforeMonthInPlay(const ChampionRecord& record, const Date& today) {
  AppendErrorLog(ErrorLogEntry("WARNING", "the date " + FormatDate(today) + " is before the month in play (" +
                                               Trim(record.month_date) + "); the month is not closed"));
}

}  // namespace

Maintenance RunDayMaintenance(const Date& today, const std::function<void()>& announce_rollover) {
  std::unique_ptr<RecordFile> champion = HoldChampionFile();
  // No whole record: a first run only when there are no players either.
  const std::int64_t size = RunFileStep([&] { return champion->file().Size(); });
  if (size < static_cast<std::int64_t>(kChampionRecordLength)) {
    const std::int64_t players = RunFileStep(PlayersOnFile);
    if (size == 0 && players == 0) {
      TheChampionRecord() = FirstRunSetUp(champion.get(), today);
      return Maintenance::kFirstRun;
    }
    TheChampionRecord() = RepairChampionFile(champion.get(), size, players, today);
    return Maintenance::kRepaired;
  }
  // A month's close cut short (a killed process) is finished first.
  FinishMonthClose(today, champion.get());

  ChampionRecord record = RunFileStep([&] { return DecodeChampionRecord(champion->Read(1)); });
  ResetSharingRetries();
  bool new_day = record.last_day_seen != today.day;
  bool new_month = IsNewMonth(record, today);
  if (IsBeforeMonthInPlay(record, today)) NoteDateBeforeMonthInPlay(record, today);
  Maintenance done = Maintenance::kSameDay;
  if (new_day) {
    record.last_day_seen = static_cast<std::int16_t>(today.day);
    RunFileStep([&] { champion->Write(1, EncodeChampionRecord(record)); });
    ResetSharingRetries();
    done = Maintenance::kNewDay;
  }
  if (new_month) {
    if (announce_rollover) announce_rollover();
    MonthRollover(ChampionMonth(record), today, champion.get());
    record = RunFileStep([&] { return DecodeChampionRecord(champion->Read(1)); });
    done = Maintenance::kNewMonth;
  } else if (new_day) {
    RunFileStep([] { DeleteFile(kMaintenanceMarker); });
  }
  TheChampionRecord() = record;
  return done;
}

void DayCheck() {
  const Date today = Today();
  VisitState& visit = TheVisitState();
  visit.today = static_cast<std::int16_t>(today.day);
  visit.day_in_play = visit.today;
  visit.checked_date = today;
  RunDayMaintenance(today, [] { ShowScreen(Screen::kNewMonth, true); });
  TheVisitState().league_active = FileExists(kLeagueFile);
}

bool LeagueActive() { return TheVisitState().league_active; }
void SetLeagueActive(bool active) { TheVisitState().league_active = active; }

}  // namespace qd
