#include "visit/visit_driver.h"

#include "common/errors.h"
#include "common/files.h"
#include "common/retry.h"
#include "common/text.h"
#include "door/config.h"
#include "door/error_handler.h"
#include "door/hooks.h"
#include "door/input.h"
#include "door/platform.h"
#include "door/screen.h"
#include "door/startup.h"
#include "door/terminal.h"
#include "door/visit_clock.h"
#include "poker/random.h"
#include "visit/game_hooks.h"

namespace qd {

GameSettings ParseGameSettings(const std::string& line12, const std::string& line13, const std::string& line14) {
  GameSettings s;
  s.hands_per_day = ReadNumber16(line12);
  if (s.hands_per_day < 1 || s.hands_per_day > 99) s.hands_per_day = 99;
  s.extra_days_per_day = ReadNumber16(line13);
  s.play_ahead_start_day = ReadNumber16(line14);
  if (s.play_ahead_start_day < 1 || s.play_ahead_start_day > 31) s.play_ahead_start_day = 31;
  return s;
}

namespace {

// Lines 12 to 14 of the configuration: the game's own settings. A file of
// fewer than 14 lines fails here and the error handler reports it.
GameSettings ReadGameSettings() {
  std::vector<std::string> lines =
      RunFileStep([] { return ReadLines(Config().config_file, SharedMode()); });
  if (lines.size() < 14) HandleFailure(RunTimeError(kInputPastEnd, "configuration has fewer than 14 lines"));
  return ParseGameSettings(lines[11], lines[12], lines[13]);
}

}  // namespace

void RunVisit(const std::string& command_line) {
  // 1-2. The error trap, the time displays of the table.
  InstallErrorTrap();
  InstallGameHooks();
  VisitClock& clock = TheVisitClock();
  clock.time_used_row = 11;
  clock.time_used_col = 15;
  clock.time_left_row = 12;
  clock.time_left_col = 15;
  clock.time_fg = 15;
  clock.time_bg = 0;
  // 3. The door's start-up; the game runs from here on.
  DoorStartUp(command_line);
  clock.door_phase = 2;
  clock.table_on_screen = false;
  // 4. The game's settings.
  GameSettings settings = ReadGameSettings();
  // 5-6. The random sequence and the title file.
  SeedRandom(TheClock().SecondsSinceMidnight());
  ShowTitleFile();
  // 7 onwards: the day, the player and the game.
  RunGame(settings);
  EndVisitFromDoor(kNormalExit);
}

}  // namespace qd
