/*
 * Opens the console window to rows 1–25, then shows the carrier-lost screen.
 */
#include "door/carrier.h"

#include "door/platform.h"
#include "door/screen.h"

namespace qd {

void ShowCarrierLost() {
  TheConsole().SetWindow(1, 25);
  ShowScreen(Screen::kCarrierLost, true);
}

}  // namespace qd
