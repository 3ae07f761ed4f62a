// The screen library: numbered screens with colour, position and macro
// codes.
#pragma once

namespace qd {

void ShowScreen(int number, bool clear_first);

}  // namespace qd
