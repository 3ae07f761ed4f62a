// The indexed merge against the literal one on generated leagues: the
// master score files they leave must be the same bytes.
#include <gtest/gtest.h>

#include <filesystem>

#include "league/league_fixture.h"
#include "league/league_generator.h"
#include "league/league_merge.h"
#include "league/literal_merge.h"

namespace qd::test {
namespace {

class LiteralMergeTest : public LeagueTest {
 protected:
  // Generates the league in `dir`, merges it there with the indexed or the
  // literal merge, and returns MASTER.QD ("<none>" when there is none).
  std::string MergeIn(const std::string& dir, const LeagueShape& shape, unsigned seed, bool literal) {
    std::filesystem::create_directory(dir);
    std::filesystem::current_path(dir);
    GenerateLeague(shape, seed, kMonth);
    if (literal) LiteralLeagueMerge(kMonth);
    else RunLeagueMerge(Date{2026, kMonth, 21}, 0);
    std::string master = FileExists("MASTER.QD") ? Read(FindFile("MASTER.QD")) : "<none>";
    std::filesystem::current_path("..");
    return master;
  }
  static constexpr int kMonth = 3;
};

TEST_F(LiteralMergeTest, SameMasterScoreFileOnGeneratedLeagues) {
  LeagueShape shape;
  shape.repeat_rate = 0.15;
  shape.foreign_rate = 0.05;
  shape.stale_rate = 0.1;
  shape.missing_rate = 0.1;
  shape.numbering_gaps = true;
  shape.old_master = true;
  shape.name_variants = true;
  int compared_non_empty = 0;
  for (unsigned seed = 1; seed <= 40; ++seed) {
    shape.members = 1 + static_cast<int>(seed % 20);
    shape.players = 1 + static_cast<int>(seed * 7 % 40);
    std::string s = std::to_string(seed);
    std::string indexed = MergeIn("idx" + s, shape, seed, false);
    std::string literal = MergeIn("lit" + s, shape, seed, true);
    ASSERT_EQ(indexed, literal) << "seed " << seed;
    if (indexed.size() > 84) ++compared_non_empty;
  }
  EXPECT_GT(compared_non_empty, 30);  // the comparison saw real merges
}

TEST_F(LiteralMergeTest, SameMasterScoreFileForALargeCleanLeague) {
  LeagueShape shape;
  shape.players = 40;
  shape.repeat_rate = 0.2;
  EXPECT_EQ(MergeIn("idx", shape, 99, false), MergeIn("lit", shape, 99, true));
}

}  // namespace
}  // namespace qd::test
