// What the door shows when the caller has gone (CheckCarrier,
// line_control.h, ended the visit).
#pragma once

namespace qd {

// The carrier-lost screen, on the local screen alone (nothing goes to the
// line any more), over the whole of it, status line included.
void ShowCarrierLost();

}  // namespace qd
