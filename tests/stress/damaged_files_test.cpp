// A damaged champion file must not cost the month its players. Only a
// missing champion file means a first run, whose set-up deletes the player
// file and the league's working files; a champion file that holds less than
// one whole record (a disk that filled up, a bad copy) is damage.
#include <gtest/gtest.h>

#include "records/champion_record.h"
#include "records/player_record.h"
#include "stress/crash_fixture.h"
#include "stress/stress.h"

namespace qd::test::stress {
namespace {

TEST(DamagedFiles, ShortChampionFileKeepsTheMonthsPlayers) {
  GameDir dir;
  WriteMarchSystem(dir, 50);
  const std::string players = dir.ReadFile(kPlayerFile);
  dir.WriteFile(kChampionFile, dir.ReadFile(kChampionFile).substr(0, 50));
  WriteDoorSys(dir, 1, kLaterCaller);
  Session game({.dir = dir.path(), .term = "ansi", .charset = Charset::Cp437,
                .faketime = "@2026-03-20 12:00:00", .env = {{kNodeVariable, "1"}}});
  game.Start();
  ASSERT_TRUE(game.WaitForText("Press Any Key"));
  game.Send(" ");
  // The game may stop with an error report or go on to the start menu;
  // either way the players of the month stay.
  if (game.WaitForText("Back To The BBS")) {
    game.Send("4");
    ASSERT_TRUE(game.WaitForText("Leave the game without playing"));
    game.Send("y");
  }
  ASSERT_TRUE(game.WaitForExit());
  const std::string now = dir.Exists(kPlayerFile) ? dir.ReadFile(kPlayerFile) : std::string();
  EXPECT_TRUE(now.compare(0, players.size(), players) == 0)
      << "QUORR-DR.DAT held 50 players and now holds " << now.size() / kPlayerRecordLength << " records";
  EXPECT_TRUE(dir.Exists("QD-1.DAT") && dir.Exists("MASTER.QD")) << "the league's files of the month were deleted";
}

}  // namespace
}  // namespace qd::test::stress
