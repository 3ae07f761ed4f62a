// A node as the measurements run it: the built game in a scratch directory,
// with a remote caller on standard input/output (configuration port "STDIO",
// DOOR.SYS of a caller with colour ANSI and 30 minutes), so the console is
// headless. There is no title file, and nothing asks the caller questions
// before the "Press Any Key" line.
#pragma once

#include <string>

#include "door/line/terminal_model.h"
#include "harness/harness.h"
#include "pty_program.h"

namespace qd::bench {

// The caller's name in the drop file unless SetCaller() changes it.
inline constexpr char kBenchCaller[] = "Bench Caller";

class CallerGame {
 public:
  // `library`: a screen library to use instead of the built one.
  explicit CallerGame(const std::string& library = "");
  // The caller of the next visit.
  void SetCaller(const std::string& name) const;
  // Another build's game to run instead of this build's.
  void SetProgram(const std::string& path) { program_ = path; }
  // The game's command, directory and environment. With `frozen_clock` the
  // time of day stands still (libfaketime, when installed), so that the
  // random sequence, seeded from it, deals the same cards at every run.
  Launch GameLaunch(bool frozen_clock = false) const;
  const test::GameDir& dir() const { return dir_; }

 private:
  test::GameDir dir_;
  std::string program_ = test::GameProgram();
};

// The bet amounts the "8" key steps through with 100 or more in the bank,
// and the column each is written at (with its leading space) on row 9.
struct BetAmount {
  int amount;
  int column;
};
inline constexpr BetAmount kBetAmounts[] = {{1, 10}, {5, 13}, {10, 16}, {50, 20}, {100, 24}};

// The caller's screen of a node at the table, as the game's bytes draw it:
// the table answers a bet change with only the cells that changed, so its
// answer is whole once the new amount shows in the selected colours (light
// red) and no other amount does.
class BetScreen {
 public:
  // Plays what `game` has received since the last call.
  void Follow(const PtyProgram& game);
  bool Selected(const BetAmount& bet) const;

 private:
  TerminalModel screen_;
  std::size_t played_ = 0;
};

// From the start: the welcome screen's key, then the start menu drawn.
// Returns false when the game did not get there.
bool ReachStartMenu(PtyProgram& game);
// From the start menu: "1", then the board drawn and the bet stage waiting.
bool ReachBetStage(PtyProgram& game);

}  // namespace qd::bench
