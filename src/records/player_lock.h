// One node per player. A visit holds its player from the record's lookup to
// the end of its process, so that the same caller on a second node cannot
// play the day's hands twice, nor one node's save overwrite the other's.
//
// The holds are kept in QUORR-DR.LCK, a small table of slots: a visit takes
// a free slot by locking the slot's first byte and writes its player's name
// key there. A slot holds its player only while that byte is locked, so a
// hold belongs to the process's own open of the file: it dies with the
// process however it ends (a kill included), and no program the door starts
// inherits it. Two holds clash only when their slots hold the same name
// key, so two different names never keep each other out. The file is never
// renamed or replaced, so a hold lasts through another node's close of the
// month (which renames QUORR-DR.DAT).
#pragma once

#include <memory>
#include <string_view>

#include "common/file_names.h"
#include "common/files.h"

namespace qd {

// Takes a slot of the table for the player named `name`, a name as the
// player file matches it (its first 30 characters, trimmed, in any case).
// Returns the open of QUORR-DR.LCK that carries the hold (the hold ends when
// it is closed), or nothing when a running process holds the same player.
// Another process in the middle of taking a slot is a sharing conflict
// (error 70), which the retry helper waits for.
std::unique_ptr<OpenFile> TakePlayerHold(std::string_view name);

// Holds the player named `name` for the rest of the process; false when
// another process holds the player. A hold taken before is given up first:
// a visit plays one player.
bool HoldPlayer(std::string_view name);
void ReleasePlayer();

}  // namespace qd
