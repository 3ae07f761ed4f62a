// A damaged or lost champion file must not cost the month its players. Only
// a missing champion file with no players on file means a first run, whose
// set-up deletes the player file and the league's working files; a champion
// file that holds less than one whole record (a disk that filled up, a bad
// copy), or none at all beside the month's players (deleted by hand), is
// made again and the month goes on.
#include <gmock/gmock.h>

#include <functional>

#include "records/champion_record.h"
#include "records/player_record.h"
#include "stress/crash_fixture.h"
#include "stress/stress.h"

namespace qd::test::stress {
namespace {

struct Damage {
  const char* what;
  std::function<void(const GameDir&)> apply;
};

TEST(DamagedFiles, AChampionFileShortOrGoneKeepsTheMonthsPlayers) {
  const Damage damages[] = {
      {"short", [](const GameDir& dir) { dir.WriteFile(kChampionFile, dir.ReadFile(kChampionFile).substr(0, 50)); }},
      {"deleted", [](const GameDir& dir) { dir.Remove(kChampionFile); }},
  };
  for (const Damage& damage : damages) {
    SCOPED_TRACE(damage.what);
    GameDir dir;
    WriteMarchSystem(dir, 50);
    const std::string players = dir.ReadFile(kPlayerFile);
    damage.apply(dir);
    WriteDoorSys(dir, 1, kLaterCaller);
    Session game({.dir = dir.path(), .term = "ansi", .charset = Charset::Cp437,
                  .faketime = "@2026-03-20 12:00:00", .env = {{kNodeVariable, "1"}}});
    game.Start();
    ASSERT_TRUE(game.WaitForText("Press Any Key"));
    game.Send(" ");
    ASSERT_TRUE(game.WaitForText("Back To The BBS"));
    game.Send("4");
    ASSERT_TRUE(game.WaitForText("Leave the game without playing"));
    game.Send("y");
    ASSERT_TRUE(game.WaitForExit());
    EXPECT_EQ(game.exit_code(), 0);

    // Every player of the month is still there, followed by the caller's
    // new record.
    const std::string now = dir.Exists(kPlayerFile) ? dir.ReadFile(kPlayerFile) : std::string();
    EXPECT_TRUE(now.size() == players.size() + kPlayerRecordLength && now.compare(0, players.size(), players) == 0)
        << "QUORR-DR.DAT held 50 players and now holds " << now.size() / kPlayerRecordLength << " records";
    EXPECT_TRUE(dir.Exists("QD-1.DAT") && dir.Exists("MASTER.QD")) << "the league's files of the month were deleted";
    ASSERT_EQ(dir.ReadFile(kChampionFile).size(), kChampionRecordLength);
    const ChampionRecord champion = DecodeChampionRecord(dir.ReadFile(kChampionFile));
    EXPECT_EQ(champion.month_date, "03-01-2026");
    EXPECT_THAT(dir.ReadFile("QUORR-DR.ERR"), testing::HasSubstr("WARNING on 03-20-2026 at 12:00:"));
    EXPECT_THAT(dir.ReadFile("QUORR-DR.ERR"),
                testing::HasSubstr("it was made again for March 2026 and the players and league files were kept"));
  }
}

}  // namespace
}  // namespace qd::test::stress
