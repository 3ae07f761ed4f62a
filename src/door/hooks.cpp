#include "door/hooks.h"

namespace qd {

DoorHooks& Hooks() {
  static DoorHooks hooks;
  return hooks;
}

}  // namespace qd
