// The sysop's player-record editor (the "EDIT" switch): a scrolling list of
// the players of QUORR-DR.DAT and a form of the eleven fields of one record.
#pragma once

#include <optional>

#include "records/player_record.h"

namespace qd {

// Runs the list until the sysop leaves it with Esc, then ends the program.
[[noreturn]] void RunDataEditor();

// The form of one record: the edited record when the sysop chooses to save
// it, nothing when the changes are abandoned.
std::optional<PlayerRecord> EditPlayerRecord(const PlayerRecord& record);

}  // namespace qd
