// The sysop's status line and the visit's time displays: the line drawn at
// the start, the minutes left refreshed as they pass (on the status line
// and the table), the sysop's F1, F2 and Alt-K, and the end of the visit
// when the time runs out.
#pragma once

namespace qd {

// Refreshes the minutes left on the status line (and on the table), when
// they changed or `force`; ends the visit (VisitEnds) when the time has run
// out while the game runs.
void RefreshTime(bool force, bool no_warning);
// The time-up screen, once the time has run out.
void ShowTimeUp();
void AddMinute();
void RemoveMinute();
void DrawStatusLine();
void ToggleKeyboardMark();

}  // namespace qd
