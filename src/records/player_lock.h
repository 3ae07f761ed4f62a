// One node per player. A visit holds its player from the record's lookup to
// the end of its process, so that the same caller on a second node cannot
// play the day's hands twice, nor one node's save overwrite the other's.
//
// The hold is a write lock on one byte of QUORR-DR.LCK, at an offset taken
// from a hash of the player's name key. The file holds no data and is never
// renamed or replaced, so a hold lasts through another node's close of the
// month (which renames QUORR-DR.DAT); players of other names lock other
// bytes and never wait for each other. The lock belongs to the process's
// own open of the file: it dies with the process however it ends (a kill
// included), and no program the door starts inherits it.
#pragma once

#include <cstdint>
#include <string_view>

#include "common/file_names.h"

namespace qd {

// The byte of QUORR-DR.LCK that stands for the player named `name`, a name
// as the player file matches it (its first 30 characters, trimmed, in any
// case). Offsets stay below 2^30, within reach of every lock manager.
std::int64_t PlayerLockOffset(std::string_view name);

// Holds the player named `name` for the rest of the process; false when
// another process holds the player. A hold taken before is given up first:
// a visit plays one player.
bool HoldPlayer(std::string_view name);
void ReleasePlayer();

}  // namespace qd
