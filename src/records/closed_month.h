// A save of a visit whose month another node closed while it played. All of
// a visit's play counts in the month its day belongs to, so the record goes
// into that month's archive, never into the new month's files: the new
// month's player file, and every record in it, stay as they are.
#pragma once

#include "records/player_file.h"

namespace qd {

// Writes the current record where its month now lies, holding the champion
// file alone meanwhile, so that no close of a month and no other visit's
// save into an archive runs at the same time:
// - the month still in play (its player file was replaced by a close cut
//   short before its archive was made): into QUORR-DR.DAT, over the
//   player's record found by name (or after the last), which is the
//   record's home from then on;
// - the month closed and its archive QUORR-DR.<month> there: over the
//   player's record in the archive, found by name (or after the last), the
//   archive ranked again and replaced whole (temporary file, sync, rename),
//   so a kill leaves the old or the new archive; then last month's
//   champion is decided again from the archive's first record, while the
//   champion file still names that month as last month (a close cut short
//   decides it itself when it is finished);
// - the month gone (a later month closed since, or its archive missing):
//   nowhere.
// The visit's first save that finds its month closed puts a WARNING in
// QUORR-DR.ERR naming the player, the node, the month and the archive; a
// save that goes nowhere says so, with the record's score and days, each
// time the record has changed. A record the same as the one last saved this
// way is not written again.
void SaveIntoClosedMonth(CurrentPlayerState* current);

}  // namespace qd
