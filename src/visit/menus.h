// The menus and prompts outside the table: the start menu, the scores
// menu, the end-of-visit prompt and the quit-before-playing prompt.
#pragma once

namespace qd {

// Loops until the caller chooses to play ("1"); returns with the screen
// cleared. Every other way out ends the visit.
void StartMenu();

// The scores menu at the end of the visit: posts the league score first and
// ends the visit with "5". (From the start menu, "5" goes back there.)
void ScoresMenu();

// "See the scores before leaving?" after play; ends the visit either way.
[[noreturn]] void EndOfVisitPrompt();

// Returns when the caller answers "N"; "Y" ends the visit.
void QuitBeforePlaying();

}  // namespace qd
