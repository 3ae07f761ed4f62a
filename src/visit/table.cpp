#include "visit/table.h"

#include <string>

#include "common/colours.h"
#include "common/text.h"
#include "door/activity_log.h"
#include "door/input.h"
#include "door/line_control.h"
#include "door/screen.h"
#include "door/status_line.h"
#include "door/terminal.h"
#include "door/visit_clock.h"
#include "poker/hand_play.h"
#include "records/player_file.h"
#include "records/visit_state.h"
#include "visit/table_keys.h"

namespace qd {

namespace {

using namespace colour;

// Where the loop of set-ups starts: the board (a new table, a redraw, an
// extra day) or the next hand after a paid one.
enum class TableStep { kBoard, kNextHand };

// The carry-over for a player whose money is gone: 500 again.
void GiveBankruptCarryOver(PlayerRecord& record) {
  PrintAt("You ", 20, 5, kCyan, kBlack);
  PrintHere("Bankrupted ", kWhite, kUnchanged);
  PrintHere("Last Time", kCyan, kUnchanged);
  PrintAt("You Will Be Given ", 22, 2, kUnchanged, kUnchanged);
  PrintHere("500 ", kWhite, kUnchanged);
  PrintHere("Today.", kCyan, kUnchanged);
  record.score = kStartingMoney;
  Pause(3, true);
  ShowBank(record.score);
  SetColours(kUnchanged, kBlack);
  for (int row = 19; row <= 23; ++row) PrintAt(std::string(32, ' '), row, 1, kUnchanged, kBlack);
}

// Counts the hand about to start. When the day's hands are used up the
// end-of-play offer follows; when the money is gone the visit ends. Returns
// false when the hands are used up and an extra day was taken.
bool CountHand(PlayerRecord& record, const TableHooks& hooks) {
  if (record.hands_left > 0 && record.score > 0) {
    ++record.hands_played;
    --record.hands_left;
    return true;
  }
  if (record.score > 0) {
    PrintAt("Game Finished.", 20, 6, kLightRed, kBlack);
    PrintHere(" Press Any Key...", kUnchanged, kUnchanged);
    WaitKey(kLettersDigits);
    RunEndOfPlay(hooks);
    return false;
  }
  record.hands_left = 0;
  PrintAt("Game Finished.", 20, 8, kLightRed, kBlack);
  PrintAt(" You've Bankrupted!", 21, 6, kYellow, kBlack);
  PrintAt(" Press Any Key...", 22, 7, kLightRed, kBlack);
  WaitKey(kLettersDigits);
  RunEndOfVisitPrompt(hooks);
}

}  // namespace

void RunEndOfPlay(const TableHooks& hooks) {
  if (!hooks.end_of_play) RunEndOfVisitPrompt(hooks);
  hooks.end_of_play();
}

void RunEndOfVisitPrompt(const TableHooks& hooks) {
  if (hooks.end_of_visit_prompt) hooks.end_of_visit_prompt();
  EndVisitFromDoor(kNormalExit);
}

void DrawBoard() {
  const VisitState& visit = TheVisitState();
  const PlayerRecord& record = TheCurrentPlayerState().record;
  ShowScreen(Screen::kBoard, true);
  PrintAt(MonthName(Today().month) + " " + OrdinalDay(visit.day_in_play) + " ", 4, 15, kWhite, kUnchanged);
  PrintAt(std::to_string(record.days_played), 5, 17, kUnchanged, kUnchanged);
  ShowBank(record.score);
  TheVisitClock().table_on_screen = true;
  RefreshTime(true, false);
}

void ShowTableHandNumber() {
  ShowHandNumber(TheCurrentPlayerState().record.hands_played, TheVisitState().hands_per_day);
}

void SetUpTable(const TableHooks& hooks) {
  TableStep step = TableStep::kBoard;
  for (;;) {
    VisitState& visit = TheVisitState();
    PlayerRecord& record = TheCurrentPlayerState().record;
    const bool redraw = visit.redraw_only;
    if (step == TableStep::kBoard) {
      DrawBoard();
      if (!redraw) ResetBet();
      if (record.score <= 0) GiveBankruptCarryOver(record);
    }
    if (!redraw) {
      StartHand();
      if (!CountHand(record, hooks)) {
        step = TableStep::kBoard;  // an extra day: a new table
        continue;
      }
    }
    ShowTableHandNumber();
    if (redraw) {
      visit.redraw_only = false;
      ShowSelectedBet();
    }
    auto other_keys = [&hooks](Key key, TableStage stage) { return TableKey(key, stage, hooks); };
    const HandEnd end = BetStage(record.score, other_keys);
    step = end == HandEnd::kPaid ? TableStep::kNextHand : TableStep::kBoard;
  }
}

}  // namespace qd
