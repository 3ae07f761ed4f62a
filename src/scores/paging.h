// The ranked lists of the score card and the history viewer: ten players to
// a page on rows 10 to 19, the continue-or-abort question between pages and
// the closing "Press any key" line on row 21.
#pragma once

#include <functional>
#include <vector>

#include "records/player_file.h"
#include "records/player_record.h"

namespace qd {

// Prints one player's line of the list at `row` for place `place`.
using ListLinePrinter = std::function<void(int place, const PlayerRecord& record, int row)>;

// Lists the players of `ranked` ten to a page, each page's records read as
// the page begins. Returns false when the caller aborted at the question
// between pages, true once the end of the list has been seen and a key
// pressed at "Press any key to continue...".
bool ShowRankedList(const RankedPlayerFile& ranked, const ListLinePrinter& print_line);

}  // namespace qd
