// The viewer of past months: a month chosen with A to L, its archived
// standings listed ten to a page.
#pragma once

namespace qd {

// Runs until Q at the month chooser or an aborted listing.
void ShowMonthHistory();

}  // namespace qd
