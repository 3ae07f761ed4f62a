// Quorrel Draw: one caller's visit per run, or one of the sysop's tools.
#include <malloc.h>

#include <string>
#include <vector>

#include "common/errors.h"
#include "common/exit_status.h"
#include "door/clock.h"
#include "door/console/console.h"
#include "door/console/keyboard.h"
#include "door/console/viewer.h"
#include "door/line/line.h"
#include "door/line/stdio_line.h"
#include "door/platform.h"
#include "door/watch/door_watch.h"
#include "visit/visit_driver.h"

int main(int argc, char** argv) {
  // Before anything opens a descriptor.
  qd::GuardStandardDescriptors();
  // A large block (the ranking of a big month's score card) comes from the
  // system and goes back to it when freed, so a node that has shown one
  // waits at its next prompt as small as before. Setting the threshold
  // keeps the C library from raising it after such a block is freed and
  // keeping the next ones in its heap.
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
  qd::RealClock clock;
  qd::Console console;
  qd::NoKeyboard keyboard;
  qd::NullLine line;
  qd::ThePlatform() = qd::Platform{&console, &keyboard, &line, &clock};

  const std::vector<std::string> words(argv + 1, argv + argc);

  int status = 0;
  try {
    qd::RunVisit(words);
  } catch (const qd::ProgramExit& exit) {
    status = exit.status;
  } catch (const qd::RunTimeError&) {
    // A failure that no handler took still ends with the line released and
    // both terminals given back (below and by the line's destructor).
    status = qd::kExitFailure;
  }
  // The last screen (closing lines, a lost carrier) reaches the sysop.
  qd::PresentViewers(*qd::ThePlatform().console);
  qd::EndWatch();
  qd::ThePlatform().keyboard = &keyboard;
  qd::DetachSysopTerminal();
  return status;
}
