// A caller's way from the welcome screen to the start menu, for the tests
// whose game directory has a title file with "TITLE" in it.
#pragma once

#include "harness/harness.h"

namespace qd::test {

// What the start menu shows.
inline constexpr char kStartMenuText[] = "Back To The BBS";

// From the title file, whose pause a key ends, to the start menu (or to
// the screen showing `next`). The pause throws away keys typed before it
// begins, so the key waits for the title to be out and the pause to have
// started.
inline void PassTitle(Terminal& caller, const char* next = kStartMenuText) {
  ASSERT_TRUE(caller.WaitForText("TITLE"));
  ASSERT_TRUE(caller.WaitForQuiet(Duration(100)));
  caller.Send(" ");
  ASSERT_TRUE(caller.WaitForText(next));
  ASSERT_TRUE(caller.WaitForQuiet());
}

// From the press-any-key line of the welcome screen to the start menu (or
// to the screen showing `next`).
inline void PassWelcomeAndTitle(Terminal& caller, const char* next = kStartMenuText) {
  ASSERT_TRUE(caller.WaitForText("Press Any Key"));
  caller.Send(" ");
  PassTitle(caller, next);
}

// From the start menu: the caller leaves without playing a hand.
inline void LeaveWithoutPlaying(Terminal& caller) {
  caller.Send("4");
  ASSERT_TRUE(caller.WaitForText("Leave the game without playing a hand?"));
  caller.Send("y");
}

}  // namespace qd::test
