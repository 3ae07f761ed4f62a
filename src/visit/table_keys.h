// The keys of the game table that are not play keys (redraw, graphics mode,
// feedback, help, quit), the quit prompt, and the warning of the last
// minutes while the table is on the screen.
#pragma once

#include <string>

#include "poker/hand_play.h"
#include "visit/table.h"

namespace qd {

// Acts on a key the bet-stage or hold-stage wait did not take.
KeyOutcome TableKey(Key key, TableStage stage, const TableHooks& hooks);

// "Quit Game [Y]es / [N]o" on row 23: "Y" gives the hand in play back and
// ends the visit; returns on "N".
void QuitGamePrompt(const TableHooks& hooks);

// The door kit's key wait runs this when it has asked for a warning.
// `key_waiting`: a key typed before the warning is shown waits to be read
// after it, so the pause keeps its three seconds and leaves the key alone.
void TimeWarning(bool key_waiting = false);

}  // namespace qd
