// The game table: the board, the bankrupt carry-over, the hand accounting
// and the run of hands, one after another, until the day's hands or the
// money are gone. A redraw and each further hand go round the same loop,
// so a long visit keeps a flat stack.
#pragma once

#include <functional>

namespace qd {

// Where the table meets the parts of the visit around it, handed to the
// table by the visit driver; left empty, the table ends the visit normally
// instead.
struct TableHooks {
  // After the day's hands: offers make-up or play-ahead days. Returns only
  // when an extra day has been taken (record saved, hands given); the table
  // then starts again with its board, so the hook does not draw it.
  std::function<void()> end_of_play;
  // The end-of-visit prompt; it ends the visit and never returns.
  std::function<void()> end_of_visit_prompt;
  // Feedback to the sysop, from the table's "F" key.
  std::function<void()> leave_feedback;
};

// Sets up the table and plays hands until the visit leaves it (through the
// end-of-play offer or the end-of-visit prompt, which end the program).
[[noreturn]] void SetUpTable(const TableHooks& hooks);

// The board with the day's texts, the bank and the time displays (the
// first steps of every set-up; also the hold stage's redraw).
void DrawBoard();
// The hand number of the player record, out of the day's hands.
void ShowTableHandNumber();

// The hooks, with their fall-backs.
void RunEndOfPlay(const TableHooks& hooks);
[[noreturn]] void RunEndOfVisitPrompt(const TableHooks& hooks);

}  // namespace qd
