// The score card: the two champions and the month's players in ranking
// order, ten to a page.
#pragma once

namespace qd {

// `save_first`: the card is opened after play, so the caller's record is
// written (and may become the all-time champion) before anything is shown.
// Returns when the caller has seen the end of the list or aborted it.
void ShowScoreCard(bool save_first);

}  // namespace qd
