#include "visit/table_keys.h"

#include <string>

#include "common/colours.h"
#include "common/text.h"
#include "door/file_screens.h"
#include "door/input.h"
#include "door/terminal.h"
#include "door/visit_clock.h"
#include "poker/deck.h"
#include "records/player_file.h"
#include "records/visit_state.h"
#include "visit/table.h"

namespace qd {

using namespace colour;

namespace {

constexpr int kPromptRow = 23, kPromptCol = 43;
const std::string kBell(1, '\a');

// Flips the display between colour and mono; hearts and diamonds still to
// be dealt take the new colour.
void SwitchGraphicsMode() { RecolourRedSuits(TheDeck(), RedSuitColour(SwitchDisplayMode())); }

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

KeyOutcome TableKey(Key key, TableStage stage, const TableHooks& hooks) {
  const bool bet_stage = stage == TableStage::kBetStage;
  if (key == Key('Q')) {
    QuitGamePrompt(hooks);
    return KeyOutcome::kContinue;
  }
  if (key == Key('A')) {
    SwitchGraphicsMode();
    if (bet_stage) return LeaveForRedraw();
    RedrawHoldStage();
    return KeyOutcome::kContinue;
  }
  if (!bet_stage) return KeyOutcome::kContinue;
  if (key == Key('R')) {
    TheVisitClock().table_on_screen = false;
    return LeaveForRedraw();
  }
  if (key == Key('F')) {
    if (hooks.leave_feedback) hooks.leave_feedback();
    return LeaveForRedraw();
  }
  if (key == Key('H')) {
    ShowHelpFile(kWhite);
    return LeaveForRedraw();
  }
  return KeyOutcome::kContinue;
}

void QuitGamePrompt(const TableHooks& hooks) {
  PrintHere("", kUnchanged, kBlack);
  PrintAt("Quit Game [ ]es / [ ]o", kPromptRow, kPromptCol, kCyan, kBlack);
  PrintAt("Y", kPromptRow, 54, kWhite, kBlack);
  PrintAt("N", kPromptRow, 62, kWhite, kBlack);
  Key answer;
  while (answer != Key('Y') && answer != Key('N')) answer = Upper(WaitKey(kLettersDigits));
  // The question goes either way: the closing prompt must not stand beside it.
  PrintAt(std::string(22, ' '), kPromptRow, kPromptCol, kBlack, kBrown);
  if (answer == Key('Y')) {
    ++TheCurrentPlayerState().record.hands_left;
    RunEndOfVisitPrompt(hooks);
  }
}

void TimeWarning(bool key_waiting) {
  VisitClock& clock = TheVisitClock();
  clock.warning_requested = false;
  if (!clock.table_on_screen) return;
  PrintAt("Warning ! ", kPromptRow, kPromptCol, kLightRed, kBlack);
  PrintHere(kBell, kUnchanged, kUnchanged);
  PrintHere(std::to_string(clock.minutes_left), kWhite, kUnchanged);
  PrintHere(kBell, kUnchanged, kUnchanged);
  PrintHere(" Minutes Remaining", kCyan, kUnchanged);
  PrintHere(kBell, kUnchanged, kUnchanged);
  Pause(3, !key_waiting);
  PrintAt(std::string(29, ' '), kPromptRow, kPromptCol, kBlack, kBrown);
}

}  // namespace qd
