#include "visit/table_keys.h"

#include <string>

#include "common/text.h"
#include "door/input.h"
#include "door/screen.h"
#include "door/terminal.h"
#include "door/visit_clock.h"
#include "poker/deck.h"
#include "records/player_file.h"
#include "visit/table.h"
#include "visit/visit_state.h"

namespace qd {

namespace {

constexpr int kColourMode = 1;
constexpr int kBlackColour = 0, kCyan = 3, kBrown = 6, kLightRed = 12, kWhite = 15;
constexpr int kPromptRow = 23, kPromptCol = 43;
const std::string kBell(1, '\a');

// Flips the display between colour and mono; hearts and diamonds still to
// be dealt take the new colour.
void SwitchGraphicsMode() {
  TerminalState& terminal = Terminal();
  terminal.display_mode = terminal.display_mode == kMonoMode ? kColourMode : kMonoMode;
  RecolourRedSuits(TheDeck(), terminal.display_mode == kMonoMode ? kBlack : kRed);
}

KeyOutcome LeaveForRedraw() {
  TheVisitState().redraw_only = true;
  return KeyOutcome::kLeaveHand;
}

// The hand in the hold stage, drawn again on a fresh board: the bet has
// been taken and the hand counted, so it goes on where it stood.
void RedrawHoldStage() {
  DrawBoard();
  ShowTableHandNumber();
  ShowSelectedBet();
  RedrawHeldHand();
}

}  // namespace

KeyOutcome TableKey(const std::string& key, TableStage stage) {
  const bool bet_stage = stage == TableStage::kBetStage;
  if (key == "Q") {
    QuitGamePrompt();
    return KeyOutcome::kContinue;
  }
  if (key == "A") {
    SwitchGraphicsMode();
    if (bet_stage) return LeaveForRedraw();
    RedrawHoldStage();
    return KeyOutcome::kContinue;
  }
  if (!bet_stage) return KeyOutcome::kContinue;
  if (key == "R" || key == "END_CHAT") {
    TheVisitClock().table_on_screen = false;
    return LeaveForRedraw();
  }
  if (key == "F") {
    if (TheTableHooks().leave_feedback) TheTableHooks().leave_feedback();
    return LeaveForRedraw();
  }
  if (key == "H") {
    ShowHelpFile(kWhite);
    return LeaveForRedraw();
  }
  return KeyOutcome::kContinue;
}

void QuitGamePrompt() {
  PrintHere("", -1, kBlackColour);
  PrintAt("Quit Game [ ]es / [ ]o", kPromptRow, kPromptCol, kCyan, kBlackColour);
  PrintAt("Y", kPromptRow, 54, kWhite, kBlackColour);
  PrintAt("N", kPromptRow, 62, kWhite, kBlackColour);
  std::string answer;
  while (answer != "Y" && answer != "N") answer = Upper(WaitKey(kLettersDigits));
  // The question goes either way: the closing prompt must not stand beside it.
  PrintAt(std::string(22, ' '), kPromptRow, kPromptCol, kBlackColour, kBrown);
  if (answer == "Y") {
    ++CurrentPlayer().record.hands_left;
    RunEndOfVisitPrompt();
  }
}

void TimeWarning() {
  VisitClock& clock = TheVisitClock();
  clock.warning_requested = false;
  if (!clock.table_on_screen) return;
  PrintAt("Warning ! ", kPromptRow, kPromptCol, kLightRed, kBlackColour);
  PrintHere(kBell, -1, -1);
  PrintHere(std::to_string(clock.minutes_left), kWhite, -1);
  PrintHere(kBell, -1, -1);
  PrintHere(" Minutes Remaining", kCyan, -1);
  PrintHere(kBell, -1, -1);
  Pause(3, true);
  PrintAt(std::string(29, ' '), kPromptRow, kPromptCol, kBlackColour, kBrown);
}

}  // namespace qd
