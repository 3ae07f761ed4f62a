/*
 * Bulletin writer tests: each fills the player and champion files, calls WriteBulletins and
 * compares both bulletins byte for byte with files under tests/fixtures/scores, or checks what an
 * empty or unwritable path does; ScoreColumn is checked on its own against shrinking widths.
 */
#include "scores/bulletins.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "common/errors.h"
#include "scores/standings.h"
#include "scores_fixture.h"

namespace qd::test {
namespace {

// Fixtures are read from the source tree, so the tests do not depend on the working directory.
std::string Fixture(const std::string& name) { return FileBytes(std::string(QD_SOURCE_DIR) + "/tests/fixtures/scores/" + name); }

// Starts from the first-run record of March 2026; names go through MakePlayer so they take the
// stored, padded form.
ChampionRecord Champion(const std::string& all_time, std::int64_t all_time_units, const std::string& last_month,
                        std::int64_t last_month_units) {
  ChampionRecord c = FirstRunChampionRecord(Date{2026, 3, 1});
  c.all_time_name = MakePlayer({all_time}).name;
  c.all_time_score = MoneyFromUnits(all_time_units);
  c.last_month_name = MakePlayer({last_month}).name;
  c.last_month_score = MoneyFromUnits(last_month_units);
  return c;
}

class BulletinTest : public ScoresTest {
 protected:
  // Both bulletins go to the working directory; single tests change one path after construction.
  BulletinTest() {
    TheDoorConfig().ansi_bulletin = "QDBULL.ANS";
    TheDoorConfig().ascii_bulletin = "QDBULL.ASC";
  }
};

TEST_F(BulletinTest, ThreePlayersByteForByte) {
  // Equal scores keep record order; nothing is padded to ten players.
  WritePlayers(kPlayerFile, {{"Bob Smith", 500, "03-22-2026", 22},
                             {"Ada Lovelace", 1234567, "03-02-2026", 2},
                             {"Cy Young", 1234567, "03-01-2026", 1}});
  // The all-time champion is also a listed player, with the same score as Cy Young.
  WriteChampion(Champion("Ada Lovelace", 1234567, "Zed", 987654));
  WriteBulletins();
  EXPECT_EQ(FileBytes("QDBULL.ANS"), Fixture("bulletin-3.ans"));
  EXPECT_EQ(FileBytes("QDBULL.ASC"), Fixture("bulletin-3.asc"));
}

TEST_F(BulletinTest, TwelvePlayersListTheTopTenWithAWideScoreInThousands) {
  // The 31-character name is longer than the 30-byte field, and 12345678901 is wide enough to test
  // the score column.
  std::vector<TestPlayer> players = {{"Maximilian Alexander Fitzgerald", 12345678901, "03-10-2026", 10}};
  for (int i = 2; i <= 12; ++i) {
    // Zero-pads the day: i = 2 gives "02".
    std::string day = (i < 10 ? "0" : "") + std::to_string(i);
    // Scores fall from 11000 for player 2 to 1000 for player 12, so the top ten are the first
    // player and players 2 to 10.
    players.push_back({"Player " + std::to_string(i), (13 - i) * 1000, "03-" + day + "-2026", static_cast<std::int16_t>(i)});
  }
  WritePlayers(kPlayerFile, players);
  WriteChampion(Champion("Maximilian Alexander Fitzgerald", 12345678901, "No Champ", 0));
  WriteBulletins();
  EXPECT_EQ(FileBytes("QDBULL.ANS"), Fixture("bulletin-12.ans"));
  EXPECT_EQ(FileBytes("QDBULL.ASC"), Fixture("bulletin-12.asc"));
}

TEST_F(BulletinTest, AnEmptyPathWritesNeitherBulletin) {
  WritePlayers(kPlayerFile, NumberedPlayers(2));
  // Clearing only the plain path is expected to stop the colour bulletin as well.
  TheDoorConfig().ascii_bulletin.clear();
  WriteBulletins();
  EXPECT_FALSE(std::filesystem::exists("QDBULL.ANS"));
  EXPECT_FALSE(std::filesystem::exists("QDBULL.ASC"));
}

TEST_F(BulletinTest, ABulletinThatCannotBeWrittenIsLoggedWithItsPathAndTheOtherIsWritten) {
  WritePlayers(kPlayerFile, {{"Bob Smith", 500, "03-22-2026", 22}});
  WriteChampion(FirstRunChampionRecord(Date{2026, 3, 1}));
  TheDoorConfig().ansi_bulletin = "missing/QDBULL.ANS";
  WriteBytes("QDBULL.ASC", "yesterday's bulletin\r\n");
  WriteBulletins();
  EXPECT_EQ(FileBytes("QUORR-DR.ERR"),
            "Quorrel Draw ERROR 53 on 03-21-2026 at 12:00:00: bulletin missing/QDBULL.ANS not written: "
            "missing/QDBULL.ANS: create a temporary file for: no such file or directory\r\n");
  // The plain bulletin was still rewritten: yesterday's text is gone and the new one starts with
  // form feed, CR, LF.
  EXPECT_EQ(FileBytes("QDBULL.ASC").substr(0, 3), "\f\r\n");
  // Writing a bulletin never creates its missing directory.
  EXPECT_FALSE(std::filesystem::exists("missing"));
}

TEST(ScoreColumn, WideScoresShrinkToTheirColumn) {
  struct Case {
    std::int64_t units;
    int width;
    std::string shown;
  };
  // 99,999,999,999 fills width 14 exactly; one more digit would need 15, so 100,000,000,000 is
  // shown in thousands with K and right-aligned, and at width 9 the largest case drops to billions
  // with B.
  const Case cases[] = {
      {1234567, 14, "     1,234,567"},        {99999999999, 14, "99,999,999,999"},
      {100000000000, 14, "  100,000,000K"},   {9999999999, 13, "9,999,999,999"},
      {10000000000, 13, "  10,000,000K"},     {9999999, 9, "9,999,999"},
      {10000000, 9, "  10,000K"},            {922337203685477, 9, " 922,337B"},
      {-1234, 9, "   -1,234"},
  };
  for (const Case& c : cases) EXPECT_EQ(ScoreColumn(MoneyFromUnits(c.units), c.width), c.shown) << c.units;
}

}  // namespace
}  // namespace qd::test
