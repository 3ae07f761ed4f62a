// The game's parts in the door kit's and the subsystems' hooks: the closing
// procedure, the time warning, the tools of the command line, the league's
// calls from the player records, and the table's way out.
#pragma once

#include "visit/table.h"

namespace qd {

// Installs the game's parts into the door kit's and the records' hooks.
void InstallGameHooks();
// The table's way out: the end-of-play offer, the end-of-visit prompt and
// the sysop's feedback, for SetUpTable.
TableHooks GameTableHooks();

}  // namespace qd
