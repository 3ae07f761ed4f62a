// The menus and prompts outside the table: the start menu, the scores
// menu, the end-of-visit prompt and the quit-before-playing prompt.
#pragma once

#include <cstdint>
#include <functional>

namespace qd {

// Where the scores menu meets the league screens and the league node
// number. The league installs them at start-up; left empty, "2" and "4"
// show nothing and the score is posted to node 0.
struct LeagueMenuHooks {
  std::function<void()> show_league_standings;
  std::function<void()> show_whos_who;
  std::function<std::int16_t()> league_node;
};
LeagueMenuHooks& TheLeagueMenuHooks();

// Loops until the caller chooses to play ("1"); returns with the screen
// cleared. Every other way out ends the visit.
void StartMenu();

// Opened from the start menu: returns there with "5". Opened at the end of
// the visit: posts the league score first and ends the visit with "5".
void ScoresMenu();

// "See the scores before leaving?" after play; ends the visit either way.
[[noreturn]] void EndOfVisitPrompt();

// Returns when the caller answers "N"; "Y" ends the visit.
void QuitBeforePlaying();

// Puts the menus' own state back to the start of a visit (tests).
void ResetMenus();

}  // namespace qd
