/*
 * Checks the fixed-width layouts of the 84-byte score record and the 124-byte member record, their
 * round trips through Encode and Decode, and the name keys, file names and clamped score text
 * built on them. The last test reads a score file from disk through ReadLeagueScores.
 */
#include "league/league_records.h"

#include <gtest/gtest.h>

#include <limits>

#include "league/league_fixture.h"

namespace qd::test {
namespace {

TEST(LeagueRecords, ScoreRecordLayout) {
  LeagueScoreRecord r = Score("MOONBASE BBS", "Alice", 123456, 12, 17, 300);
  std::string bytes = EncodeLeagueScore(r);
  // Offsets: month at 0, the BBS name in 40 bytes at 2, the player name in 30 at 42, the score in
  // 8 at 72, days played at 80 and the record number at 82.
  ASSERT_EQ(bytes.size(), 84u);
  EXPECT_EQ(bytes.substr(0, 2), std::string("\x0C\x00", 2));
  EXPECT_EQ(bytes.substr(2, 40), "MOONBASE BBS" + std::string(28, ' '));
  EXPECT_EQ(bytes.substr(42, 30), "Alice" + std::string(25, ' '));
  // 123456 units = 1,234,560,000 = 0x4995E400, little-endian.
  EXPECT_EQ(bytes.substr(72, 8), std::string("\x00\xE4\x95\x49\x00\x00\x00\x00", 8));
  EXPECT_EQ(bytes.substr(80, 2), std::string("\x11\x00", 2));
  EXPECT_EQ(bytes.substr(82, 2), std::string("\x2C\x01", 2));

  // Names come back with their space padding; callers trim them or key them.
  LeagueScoreRecord back = DecodeLeagueScore(bytes);
  EXPECT_EQ(back.month, 12);
  EXPECT_EQ(back.bbs_name, "MOONBASE BBS" + std::string(28, ' '));
  EXPECT_EQ(back.player_name, "Alice" + std::string(25, ' '));
  EXPECT_EQ(back.score, MoneyFromUnits(123456));
  EXPECT_EQ(back.days_played, 17);
  EXPECT_EQ(back.record_number, 300);
  EXPECT_EQ(EncodeLeagueScore(back), bytes);
}

TEST(LeagueRecords, NegativeAndLongFields) {
  // Names longer than their fields are cut to 40 and 30 characters, and negative integers survive
  // the round trip.
  LeagueScoreRecord r = Score(std::string(50, 'B'), std::string(35, 'p'), -5, -1, -2, -3);
  std::string bytes = EncodeLeagueScore(r);
  ASSERT_EQ(bytes.size(), 84u);
  LeagueScoreRecord back = DecodeLeagueScore(bytes);
  EXPECT_EQ(back.bbs_name, std::string(40, 'B'));
  EXPECT_EQ(back.player_name, std::string(30, 'p'));
  EXPECT_EQ(back.score, MoneyFromUnits(-5));
  EXPECT_EQ(back.month, -1);
  EXPECT_EQ(back.days_played, -2);
  EXPECT_EQ(back.record_number, -3);
}

TEST(LeagueRecords, WhosWhoLayout) {
  WhosWhoRecord r;
  r.header = "#12";
  r.line2 = "Moonbase BBS";
  r.line3 = "Sysop Sam";
  r.line4 = std::string(25, '4');
  r.line5 = "Tucson, AZ";
  std::string bytes = EncodeWhosWho(r);
  // 2 reserved bytes, 2 for the header, then lines of 40, 30, 20 and 30 characters, 124 in all;
  // the 25-character line4 keeps only 20.
  ASSERT_EQ(bytes.size(), 124u);
  EXPECT_EQ(bytes.substr(0, 2), std::string(2, '\0'));
  EXPECT_EQ(bytes.substr(2, 2), "#1");
  EXPECT_EQ(bytes.substr(4, 40), "Moonbase BBS" + std::string(28, ' '));
  EXPECT_EQ(bytes.substr(44, 30), "Sysop Sam" + std::string(21, ' '));
  EXPECT_EQ(bytes.substr(74, 20), std::string(20, '4'));
  EXPECT_EQ(bytes.substr(94, 30), "Tucson, AZ" + std::string(20, ' '));
  WhosWhoRecord back = DecodeWhosWho(bytes);
  EXPECT_EQ(back.header, "#1");
  EXPECT_EQ(back.line5, "Tucson, AZ" + std::string(20, ' '));
  EXPECT_EQ(EncodeWhosWho(back), bytes);
}

TEST(LeagueRecords, NamesAndKeys) {
  EXPECT_EQ(NodeScoreFileName(3), "QD-3.DAT");
  EXPECT_EQ(NodeScoreFileName(12), "QD-12.DAT");
  // Keys trim surrounding spaces and upper-case, so padded and lower-case names compare equal.
  EXPECT_EQ(LeagueBbsKey("  moonbase bbs "), "MOONBASE BBS");
  // A configured name longer than a record holds matches what its posts carry.
  std::string long_name = std::string(39, 'x') + " tail";
  // 39 x's plus " tail" is 44 characters; the record keeps the first 40, whose trailing space
  // trims away, and the key of the long name must equal that.
  EXPECT_EQ(LeagueBbsKey(long_name), LeagueBbsKey(EncodeLeagueScore(Score(NameKey(long_name), "p", 0)).substr(2, 40)));
  EXPECT_TRUE(SameLeagueEntry(Score(" moonbase ", "alice  ", 1), Score("MOONBASE", " ALICE", 2)));
  EXPECT_FALSE(SameLeagueEntry(Score("MOONBASE", "ALICE", 1), Score("STARPORT", "ALICE", 1)));
}

TEST(LeagueRecords, ScoreTextIsClampedTo32Bits) {
  struct Case { Money score; const char* text; } cases[] = {
      {MoneyFromUnits(0), "0"},
      {MoneyFromUnits(12345), "12,345"},
      {MoneyFromUnits(999999999), "999,999,999"},
      {MoneyFromUnits(3000000000LL), "2,147,483,647"},
      {MoneyFromUnits(-3000000000LL), "-2,147,483,648"},
      {std::numeric_limits<Money>::max(), "2,147,483,647"},
  };
  // Scores beyond the 32-bit range print as its limits, 2,147,483,647 and -2,147,483,648, with
  // thousands commas.
  for (const Case& c : cases) EXPECT_EQ(LeagueScoreText(c.score), c.text) << c.score;
}

class LeagueScoreFiles : public LeagueTest {};

TEST_F(LeagueScoreFiles, ReadIgnoresAPartialTailAndFindsAnyCase) {
  // The 50-byte tail is shorter than a record, so only the two whole records are returned, and the
  // mixed-case file is found by its upper-case name.
  Write("Master.QD", Encode({Score("A", "ONE", 1), Score("B", "TWO", 2)}) + std::string(50, 'Z'));
  std::vector<LeagueScoreRecord> records = ReadLeagueScores("MASTER.QD");
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(NameKey(records[1].player_name), "TWO");
  EXPECT_TRUE(ReadLeagueScores("QD-7.DAT").empty());
  EXPECT_FALSE(Exists("QD-7.DAT"));  // reading never creates a file
}

}  // namespace
}  // namespace qd::test
