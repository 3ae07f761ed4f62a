// The screen library (numbered screens with colour, position and macro
// codes) and the paged help text.
#pragma once

namespace qd {

void ShowScreen(int number, bool clear_first);
void ShowHelpFile(int fg);

}  // namespace qd
