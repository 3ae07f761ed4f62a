// Opening the caller's line, watching its carrier, and releasing it at the end.
#pragma once

namespace qd {

void OpenLine();
// Ends the visit (carrier dropped) when the caller has hung up.
void CheckCarrier();
// Releases the line and ends the program, with a failure's exit status
// when one was reported.
[[noreturn]] void ShutDown();
bool LineOpen();
// Marks the line open once OpenLine has installed it on the platform.
void SetLineOpen(bool open);

}  // namespace qd
