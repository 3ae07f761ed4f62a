#include "visit/game_hooks.h"

#include "door/error_handler.h"
#include "door/hooks.h"
#include "door/input.h"
#include "door/screen.h"
#include "door/terminal.h"

namespace qd {

void InstallGameHooks() {}

void RunGame(const GameSettings&) {
  ShowScreen(25, true);
  WaitKey(kLettersDigits);
}

}  // namespace qd
