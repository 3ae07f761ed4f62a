// The screen library: numbered screens with colour, position and macro
// codes.
#pragma once

namespace qd {

void ShowScreen(int number, bool clear_first);

// Set by the error handler: the next screen shown ends the program.
bool EndAfterScreen();
void SetEndAfterScreen(bool on);

}  // namespace qd
