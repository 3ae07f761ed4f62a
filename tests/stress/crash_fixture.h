// A multi-node system in the middle of March 2026 with thousands of players,
// written with the game's own record encoders, and snapshots of its files.
#pragma once

#include <map>
#include <string>

#include "harness/harness.h"

namespace qd::test::stress {

// The caller of the crash visits: the month's top player, in the middle of
// the player file, with today's three hands still to play.
inline constexpr char kCrashCaller[] = "Zed Zimmer";
// A caller who comes afterwards and quits at the start menu.
inline constexpr char kLaterCaller[] = "Yul Young";

// The system on 20 March 2026: `players` records in QUORR-DR.DAT, the
// champion file, both bulletins, and the league's files (node score files
// of members 1 and 2 with March posts, MASTER.QD, WHOSWHO.DAT, TIMESTMP.DAT,
// IBBS.CHP).
void WriteMarchSystem(const GameDir& dir, int players);

// Every file of the game directory (not the node folders) and its bytes.
using Snapshot = std::map<std::string, std::string>;
Snapshot TakeSnapshot(const GameDir& dir);
// Makes `to` hold exactly the files of `from`, node folders included.
void CopySystem(const GameDir& from, const GameDir& to);

}  // namespace qd::test::stress
