// The screen library (numbered screens with colour, position and macro
// codes), the paged help text and the title file.
#pragma once

namespace qd {

void ShowScreen(int number, bool clear_first);
void ShowHelpFile(int fg);
// The colour or plain title file for the caller's display mode, drawn in
// 23 parts (a key or "S" skips the rest), then a pause a key ends.
void ShowTitleFile();

// Set by the error handler: the next screen shown ends the program.
bool EndAfterScreen();
void SetEndAfterScreen(bool on);

}  // namespace qd
