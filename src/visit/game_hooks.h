// Where the visit driver meets the rest of the game: the door kit's hooks
// (closing procedure, time warning, tools) and the road of one visit from
// the day check to the end of play.
#pragma once

#include "visit/visit_driver.h"

namespace qd {

// Installs the game's closing procedure, time warning and tools into the
// door kit's hooks.
void InstallGameHooks();
// Steps 7 onwards of the visit: day check, player, start menu, the table.
void RunGame(const GameSettings& settings);

}  // namespace qd
