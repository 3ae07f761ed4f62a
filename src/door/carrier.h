// What the door does when the caller has gone: the closing screen and the
// end of the visit. The writer checks before each output to the caller.
#pragma once

namespace qd {

// Ends the visit when the caller has hung up (carrier dropped, also from
// inside another ending, as the closing procedure checks the carrier before
// it sends), has taken none of the door's output for the idle limit
// (handled as a hang-up too), or a terminating signal has arrived that is
// not a caller's hang-up on an open line (EndOnSignal).
void CheckCarrier();

}  // namespace qd
