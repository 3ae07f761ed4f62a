// The sysop's chat with the caller in a window over the middle of the screen.
#pragma once

namespace qd {

void SysopChat();

}  // namespace qd
