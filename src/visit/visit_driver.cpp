#include "visit/visit_driver.h"

#include "common/errors.h"
#include "common/exit_status.h"
#include "common/files.h"
#include "common/retry.h"
#include "common/text.h"
#include "door/config.h"
#include "door/end_signals.h"
#include "door/error_handler.h"
#include "door/failure_report.h"
#include "door/file_screens.h"
#include "door/hooks.h"
#include "door/platform.h"
#include "door/startup.h"
#include "door/terminal.h"
#include "door/visit_clock.h"
#include "door/visit_end.h"
#include "poker/random.h"
#include "records/allowance.h"
#include "records/day_check.h"
#include "records/player_file.h"
#include "records/visit_state.h"
#include "visit/end_of_play.h"
#include "visit/game_hooks.h"
#include "visit/menus.h"
#include "visit/table.h"

namespace qd {

void ApplyGameSettings(const std::vector<std::string>& lines, VisitState* visit) {
  if (lines.size() < 14) throw RunTimeError(kInputPastEnd, "it has " + std::to_string(lines.size()) + " lines, fewer than 14");
  // The names as the configuration's reader keeps them, without control
  // characters, so the keys match the names shown and posted.
  visit->bbs_name_key = NameKey(WithoutControls(lines[2]));
  visit->sysop_name_key = NameKey(WithoutControls(lines[3]));
  visit->hands_per_day = ReadNumber16(lines[11]);
  if (visit->hands_per_day < 1 || visit->hands_per_day > 99) visit->hands_per_day = 99;
  visit->extra_days_per_day = ReadNumber16(lines[12]);
  std::int16_t ahead = ReadNumber16(lines[13]);
  if (ahead < 1 || ahead > 31) ahead = 31;
  visit->play_ahead_start_day = ahead;
  visit->play_ahead_start_day_configured = ahead;
}

namespace {

// The visit from the door's start-up to the table, which it leaves only by
// the visit's end.
[[noreturn]] void PlayVisit(const std::vector<std::string>& words) {
  VisitClock& clock = TheVisitClock();
  // 3. The door's start-up; the game runs from here on.
  DoorStartUp(words);
  clock.door_phase = 2;
  clock.table_on_screen = false;
  // 4. The game's settings.
  SetFailureSubject(kExitConfiguration, "configuration " + TheDoorConfig().config_file);
  RunFileStep([] { ApplyGameSettings(ReadLines(TheDoorConfig().config_file, SharedMode()), &TheVisitState()); });
  ClearFailureSubject();
  // 5-6. The random sequence and the title file.
  SeedRandom(TheClock().SecondsSinceMidnight());
  ShowTitleFile();
  // 7-9. The day, the caller's record, the start menu.
  DayCheck();
  LoadPlayer();
  StartMenu();
  // 10-11. The record's name field kept for the league entry; today's hands,
  // or an extra day for a caller who has played today.
  StartPlay();
  SetUpTable(GameTableHooks());
}

}  // namespace

void RunVisit(const std::vector<std::string>& words) {
  // 1-2. The error trap, the signals that end a visit through its closing
  // procedure; the game's hooks; the time displays of the table.
  InstallErrorTrap();
  InstallEndSignals();
  InstallGameHooks();
  VisitClock& clock = TheVisitClock();
  clock.time_used_row = 11;
  clock.time_used_col = 15;
  clock.time_left_row = 12;
  clock.time_left_col = 15;
  clock.time_fg = 15;
  clock.time_bg = 0;
  // The visit's end, wherever it is noticed, unwinds to here, where the
  // closing procedure runs.
  RunUntilVisitEnds([&] { PlayVisit(words); });
}

}  // namespace qd
