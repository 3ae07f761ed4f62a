#include "door/hooks.h"

#include "common/errors.h"
#include "door/error_handler.h"
#include "door/line_control.h"

namespace qd {

DoorHooks& Hooks() {
  static DoorHooks hooks;
  return hooks;
}

void EndVisitFromDoor(int reason) {
  MarkVisitEnding();
  if (Hooks().end_visit) Hooks().end_visit(reason);
  // Without the game's closing procedure (tools, tests): log and end.
  WriteActivityLog(reason);
  ShutDown();
}

}  // namespace qd
