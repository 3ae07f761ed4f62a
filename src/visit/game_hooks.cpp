#include "visit/game_hooks.h"

#include "door/config.h"
#include "door/end_signals.h"
#include "door/hooks.h"
#include "door/line_control.h"
#include "editor/data_editor.h"
#include "league/league.h"
#include "records/record_hooks.h"
#include "scores/end_visit.h"
#include "scores/feedback.h"
#include "setup/game_directory.h"
#include "setup/setup.h"
#include "visit/check.h"
#include "visit/end_of_play.h"
#include "visit/menus.h"
#include "visit/table.h"
#include "visit/table_keys.h"

namespace qd {

void InstallGameHooks() {
  DoorHooks& door = TheDoorHooks();
  door.end_visit = [](int reason) { EndVisit(reason); };
  door.time_warning = [](bool key_waiting) { TimeWarning(key_waiting); };
  // A signal ends the setup and the editor at their next check with the
  // screen given back, not through a visit's closing procedure. The league
  // commands and the reports have no caller and no screen, and the
  // league's files survive a kill: the signals act there as the program
  // was started with them.
  door.run_setup = [] {
    MarkToolRunning();
    RunSetup();
  };
  door.run_data_editor = [] {
    MarkToolRunning();
    RunDataEditor();
  };
  door.process_league = [](const std::vector<std::string>& words) {
    RestoreEndSignals();
    return RunLeagueCommand(words);
  };
  door.run_check = [] {
    RestoreEndSignals();
    return RunCheck();
  };
  door.lay_out_game_directory = [] {
    RestoreEndSignals();
    return LayOutGameDirectory(FindGameTemplate(), TheDoorConfig().words.Value("INSTALL"),
                               TheDoorConfig().words.Value("OWNER"));
  };

  RecordHooks& records = TheRecordHooks();
  records.find_league_node = FindLeagueNode;
  records.record_league_champion = [] { RecordLeagueChampion(); };
}

TableHooks GameTableHooks() {
  TableHooks table;
  table.end_of_play = [] { EndOfPlay(); };
  table.end_of_visit_prompt = [] { EndOfVisitPrompt(); };
  table.leave_feedback = [] { LeaveFeedback(); };
  return table;
}

}  // namespace qd
