// The viewer of past months: a month chosen with A to L, its archived
// standings listed ten to a page.
#pragma once

#include <string>

namespace qd {

// The archive month of a chooser key ("A" is 1 ... "L" is 12); 0 for any
// other key.
int HistoryMonthOfKey(const std::string& key);

// Runs until Q at the month chooser or an aborted listing.
void ShowMonthHistory();

}  // namespace qd
