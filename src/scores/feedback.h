// Feedback to the sysop: callers append short messages to QUORR-DR.MSG; the
// sysop, playing under the configured sysop name, reads or deletes them
// from the start menu.
#pragma once

#include <string>

#include "common/file_names.h"

namespace qd {

inline constexpr int kFeedbackLines = 14;
inline constexpr int kFeedbackLineLength = 65;

// The start menu's sysop mode: set when the menu is drawn for the sysop
// while feedback is waiting; only KillFeedback clears it.
bool SysopMode();
void UpdateSysopMode();
// The two lines the start menu adds in sysop mode (rows 22 and 23).
void ShowSysopLines();

// Asks for up to 14 lines and, once confirmed, appends them as a message.
void LeaveFeedback();
// Pages the feedback file on the screen, 14 lines at a time (sysop mode).
void ReadFeedback();
// Deletes the feedback file and leaves sysop mode.
void KillFeedback();

}  // namespace qd
