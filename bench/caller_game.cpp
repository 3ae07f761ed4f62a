/*
 * Prepares and drives the game for the bench measurements. CallerGame fills a scratch directory
 * with the optional screen library, a configuration on port "STDIO" and a DOOR.SYS drop file, and
 * it removes the QUORR-DR.ANS and QUORR-DR.ASC files. It also builds the command and environment
 * that start the game there. BetScreen replays the bytes a PtyProgram has received into a terminal
 * model and reads row 9 to see which bet is selected. ReachStartMenu must run before
 * ReachBetStage, because the second one presses "1" on the start menu.
 */
#include "caller_game.h"

#include <vector>

namespace qd::bench {
namespace {

constexpr Millis kStepTimeout{10000};
// kQuiet is the stretch of silence taken to mean the game has finished drawing; kStepTimeout
// bounds each wait.
constexpr Millis kQuiet{300};

// DOOR.SYS: line 1 the port, 2 the speed, 10 the caller's name, 19 the
// minutes left, 20 "GR" for colour ANSI.
std::vector<std::string> DoorSys(const std::string& caller) {
  std::vector<std::string> lines(52);
  lines[0] = "COM0:";
  lines[1] = "38400";
  lines[9] = caller;
  lines[18] = "30";
  lines[19] = "GR";
  return lines;
}

}  // namespace

CallerGame::CallerGame(const std::string& library) {
  // An empty path keeps the directory's own library; otherwise the given file is copied in under
  // the name QUORR-DR.SLB.
  if (!library.empty()) dir_.CopyIn(library, "QUORR-DR.SLB");
  dir_.WriteConfig({.port = "STDIO"});
  SetCaller(kBenchCaller);
  dir_.Remove("QUORR-DR.ANS");
  dir_.Remove("QUORR-DR.ASC");
}

void CallerGame::SetCaller(const std::string& name) const { dir_.WriteLines("DOOR.SYS", DoorSys(name)); }

Launch CallerGame::GameLaunch(bool frozen_clock) const {
  // The environment is listed in full here, with HOME set to the scratch directory and TZ fixed to
  // UTC.
  Launch launch{.argv = {program_},
                .dir = dir_.path(),
                .env = {"PATH=/usr/local/bin:/usr/bin:/bin", "HOME=" + dir_.path(), "LANG=C.UTF-8", "TZ=UTC",
                        "TERM=ansi"}};
  const std::string faketime = test::FakeTimeLibrary();
  // When the fake-time library is not found, the game runs on the real clock even if frozen_clock
  // is set.
  if (frozen_clock && !faketime.empty()) {
    // A date without "@" stops the clock there; waits in poll() keep real time.
    for (const char* e : {"FAKETIME=2026-03-21 12:00:00", "FAKETIME_DONT_FAKE_MONOTONIC=1"}) launch.env.push_back(e);
    launch.env.push_back("LD_PRELOAD=" + faketime);
  }
  return launch;
}

void BetScreen::Follow(const PtyProgram& game) {
  const std::string& received = game.received();
  // Only bytes past played_ are played, so each byte reaches the model once; received() must not
  // shrink below played_, or substr throws.
  screen_.Play(std::string_view(received).substr(played_));
  played_ = received.size();
}

bool BetScreen::Selected(const BetAmount& bet) const {
  constexpr int kRow = 9, kSelected = 12;
  // Every amount is checked, not just the chosen one. For example, a bet of 5 at column 13 needs
  // '5' in colour 12 at column 14, while the '1' and '0' of 10 at columns 17 and 18 must be in
  // another colour.
  for (const BetAmount& b : kBetAmounts) {
    const std::string digits = std::to_string(b.amount);
    for (std::size_t i = 0; i < digits.size(); ++i) {
      const TerminalModel::Cell& cell = screen_.At(kRow, b.column + 1 + static_cast<int>(i));
      if (!cell.known || cell.ch != digits[i]) return false;
      if ((cell.fg == kSelected) != (b.amount == bet.amount)) return false;
    }
  }
  return true;
}

bool ReachStartMenu(PtyProgram& game) {
  if (!game.WaitFor("to continue", 0, kStepTimeout)) return false;
  game.WaitQuiet(kQuiet, kStepTimeout);
  // The size is taken before sending, so the wait below matches only output that follows the key.
  const std::size_t from = game.received().size();
  game.Send(" ");
  if (!game.WaitFor("Back To The BBS", from, kStepTimeout)) return false;
  game.WaitQuiet(kQuiet, kStepTimeout);
  return true;
}

bool ReachBetStage(PtyProgram& game) {
  const std::size_t from = game.received().size();
  game.Send("1");
  // The last thing the set-up writes is the hand number: "OF" and the day's hands.
  if (!game.WaitFor("OF", from, kStepTimeout)) return false;
  // Waiting for quiet lets the rest of the drawing arrive before the next key is sent.
  game.WaitQuiet(kQuiet, kStepTimeout);
  return true;
}

}  // namespace qd::bench
