// The sysop's status line and the visit's time displays: the line drawn at
// the start, the minutes left refreshed as they pass (on the status line
// and the table), the sysop's F1, F2 and Alt-K, and the end of the visit
// when the time runs out.
#pragma once

namespace qd {

void RefreshTime(bool force, bool no_warning);
void AddMinute();
void RemoveMinute();
void DrawStatusLine();
void ToggleKeyboardMark();

}  // namespace qd
