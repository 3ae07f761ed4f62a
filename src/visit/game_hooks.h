// Installs the game's parts into the door kit's and the subsystems' hooks:
// the closing procedure, the time warning, the tools of the command line,
// the table's way out, and the league's calls from the player records.
#pragma once

namespace qd {

void InstallGameHooks();

}  // namespace qd
