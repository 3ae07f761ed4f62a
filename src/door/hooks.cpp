/*
 * Holds the run's one DoorHooks, whose hooks start empty.
 */
#include "door/hooks.h"

namespace qd {

DoorHooks& TheDoorHooks() {
  static DoorHooks hooks;
  return hooks;
}

}  // namespace qd
