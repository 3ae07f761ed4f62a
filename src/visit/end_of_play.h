// The offer of make-up and play-ahead days: after the day's hands, and for a
// caller who comes back with today's hands used up.
#pragma once

namespace qd {

// After the start menu: returns when the caller goes to the table (today's
// hands, or an extra day just taken); otherwise ends the visit.
void StartPlay();

// Saves the record and offers an extra day on the calendar. Returns only
// when one has been taken (record saved, a full day's hands given); the
// caller then sets the table up again from its board. Every other answer
// ends the visit.
void EndOfPlay();

}  // namespace qd
