#include <gtest/gtest.h>

#include <limits>

#include "common/errors.h"
#include "common/files.h"
#include "common/money.h"
#include "door/config.h"
#include "league/league_fixture.h"
#include "league/league_scores.h"

namespace qd::test {
namespace {

class PostLeagueScoreTest : public LeagueTest {};

TEST_F(PostLeagueScoreTest, WritesTheEntryStampedWithThisMonth) {
  PostLeagueScore("MOONBASE", "Alice Smith", 1500, 4, 7, 3);
  std::vector<LeagueScoreRecord> node = Decode(Read("QD-3.DAT"));
  ASSERT_EQ(node.size(), 1u);
  EXPECT_EQ(EncodeLeagueScore(node[0]), EncodeLeagueScore(Score("MOONBASE", "Alice Smith", 1500, 3, 4, 7)));
}

TEST_F(PostLeagueScoreTest, ASecondPostReplacesTheEntryAndOtherSystemsKeepTheirs) {
  Write("qd-2.dat", Encode({Score("STARPORT", "BOB", 900, 3, 2, 1)}));
  PostLeagueScore("MOONBASE", "Bob", 100, 1, 1, 2);
  PostLeagueScore("MOONBASE", "Carol", 200, 1, 2, 2);
  platform_.clock.Set(Date{2026, 3, 22}, 9 * 3600);
  PostLeagueScore("MOONBASE", "  bob ", 750, 2, 1, 2);
  std::vector<LeagueScoreRecord> node = Decode(Read("qd-2.dat"));  // the file in the case it was found in
  ASSERT_EQ(node.size(), 3u);
  EXPECT_EQ(NameKey(node[0].bbs_name), "STARPORT");
  EXPECT_EQ(node[0].score, MoneyFromUnits(900));
  EXPECT_EQ(NameKey(node[1].player_name), "BOB");
  EXPECT_EQ(node[1].score, MoneyFromUnits(750));
  EXPECT_EQ(node[1].days_played, 2);
  EXPECT_EQ(NameKey(node[2].player_name), "CAROL");
  EXPECT_FALSE(Exists("QD-2.DAT"));
}

TEST_F(PostLeagueScoreTest, NoEntryWithoutARecordAndNodeZeroIsItsOwnFile) {
  PostLeagueScore("MOONBASE", "Ghost", 100, 1, 0, 1);
  EXPECT_FALSE(Exists("QD-1.DAT"));
  PostLeagueScore("MOONBASE", "Dana", 100, 1, 5, 0);
  EXPECT_EQ(Decode(Read("QD-0.DAT")).size(), 1u);
}

TEST_F(PostLeagueScoreTest, AScoreBeyond32BitsIsClampedNotWrapped) {
  // The caller converts the bank with MoneyToScore32; 3,000,000,000 would
  // wrap to a negative number in 32 bits.
  PostLeagueScore("MOONBASE", "Rich", MoneyToScore32(MoneyFromUnits(3000000000LL)), 9, 1, 1);
  PostLeagueScore("MOONBASE", "Poor", MoneyToScore32(MoneyFromUnits(-3000000000LL)), 9, 2, 1);
  std::vector<LeagueScoreRecord> node = Decode(Read("QD-1.DAT"));
  ASSERT_EQ(node.size(), 2u);
  EXPECT_EQ(node[0].score, MoneyFromUnits(std::numeric_limits<std::int32_t>::max()));
  EXPECT_EQ(node[1].score, MoneyFromUnits(std::numeric_limits<std::int32_t>::min()));
}

TEST_F(PostLeagueScoreTest, APartialTailIsOverwrittenByTheNextEntry) {
  Write("QD-1.DAT", Encode({Score("MOONBASE", "ONE", 1)}) + std::string(30, 'Z'));
  PostLeagueScore("MOONBASE", "Two", 2, 1, 2, 1);
  std::string bytes = Read("QD-1.DAT");
  ASSERT_EQ(bytes.size(), 168u);
  EXPECT_EQ(NameKey(Decode(bytes)[1].player_name), "TWO");
}

TEST_F(PostLeagueScoreTest, OnAMultiNodeSystemAPostHasTheNodeFileToItself) {
  // The search and the write are one step: another node's open of the file
  // is a sharing conflict (error 70, which the error handler retries), so
  // two new players cannot both take the same free record.
  TheDoorConfig().multi_node = true;
  OpenFile other("QD-1.DAT", OpenFile::kReadWrite, Share::kShared);
  try {
    PostLeagueScore("MOONBASE", "Ann", 1, 1, 1, 1);
    ADD_FAILURE() << "the post did not meet the other node's open";
  } catch (const RunTimeError& e) {
    EXPECT_EQ(e.number(), kPermissionDenied);
  }
}

}  // namespace
}  // namespace qd::test
