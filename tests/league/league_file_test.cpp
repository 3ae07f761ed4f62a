#include "league/league_file.h"

#include <gtest/gtest.h>

#include "league/league_fixture.h"

namespace qd::test {
namespace {

std::vector<std::string> Concat(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

bool HasWarning(const LeagueFile& league, const std::string& part) {
  for (const std::string& w : league.warnings)
    if (w.find(part) != std::string::npos) return true;
  return false;
}

TEST(ParseLeagueFile, BlankLinesBetweenGroupsReadTheSame) {
  LeagueFile tight = ParseLeagueFile(Concat({Group("#1", "Alpha"), Group("#2", "Beta")}));
  LeagueFile spaced = ParseLeagueFile(Concat({{"", "   "}, Group("#1", "Alpha"), {"", ""}, Group("#2", "Beta"), {""}}));
  for (const LeagueFile* l : {&tight, &spaced}) {
    ASSERT_EQ(l->groups.size(), 2u);
    EXPECT_EQ(l->groups[1].header, "#2");
    EXPECT_EQ(l->groups[1].lines[0], "Beta");
    EXPECT_EQ(l->groups[1].lines[4], "ignored");
    EXPECT_EQ(l->node_limit, 2);
    EXPECT_TRUE(l->warnings.empty());
  }
}

TEST(ParseLeagueFile, ABlankLineInsideAGroupIsOneOfItsLines) {
  LeagueFile league = ParseLeagueFile({"#1", "Alpha", "", "555", "Town", "x", "#2", "Beta", "s", "p", "t", "x"});
  ASSERT_EQ(league.groups.size(), 2u);
  EXPECT_EQ(league.groups[0].lines[1], "");
  EXPECT_EQ(league.groups[0].lines[2], "555");
  EXPECT_EQ(league.groups[1].lines[0], "Beta");
}

TEST(ParseLeagueFile, NodeNumbersArePositionsAndTheLoopBoundIsTheLastHeader) {
  LeagueFile league = ParseLeagueFile(Concat({Group("#1", "A"), Group("#2", "B"), Group("#4", "D")}));
  ASSERT_EQ(league.groups.size(), 3u);
  EXPECT_EQ(league.node_limit, 4);
  EXPECT_TRUE(IsLeagueMember(league, 3, " d "));
  EXPECT_FALSE(IsLeagueMember(league, 4, "D"));
  // Any line of the group names the member, line 6 included.
  EXPECT_TRUE(IsLeagueMember(league, 1, "ignored"));
  EXPECT_TRUE(IsLeagueMember(league, 1, "sysop of a"));
  EXPECT_FALSE(IsLeagueMember(league, 2, "A"));
  EXPECT_FALSE(IsLeagueMember(league, 0, "A"));
  // A nonsense header number cannot make the node loop run away.
  EXPECT_EQ(ParseLeagueFile(Group("#99999999999", "A")).node_limit, 20);
  EXPECT_EQ(ParseLeagueFile(Group("#-3", "A")).node_limit, 0);
}

TEST(ParseLeagueFile, DamagedFilesHaveADefinedReading) {
  // Lines before the first header belong to nobody and are dropped.
  LeagueFile preamble = ParseLeagueFile(Concat({{"League of the Moon", "Organiser: Sam"}, Group("#1", "Alpha")}));
  ASSERT_EQ(preamble.groups.size(), 1u);
  EXPECT_EQ(preamble.groups[0].lines[0], "Alpha");
  EXPECT_FALSE(IsLeagueMember(preamble, 1, "Organiser: Sam"));
  EXPECT_TRUE(HasWarning(preamble, "2 lines before the first group were ignored"));

  // A file ending inside a group keeps the group; its missing lines are empty.
  LeagueFile cut = ParseLeagueFile(Concat({Group("#1", "Alpha"), {"#2", "Beta", "Sysop"}}));
  ASSERT_EQ(cut.groups.size(), 2u);
  EXPECT_EQ(cut.groups[1].lines[1], "Sysop");
  EXPECT_EQ(cut.groups[1].lines[2], "");
  EXPECT_TRUE(IsLeagueMember(cut, 2, "BETA"));
  EXPECT_TRUE(HasWarning(cut, "ends inside group 2: its last 3 lines were taken as empty"));

  // More than 20 groups: the first 20 are the league.
  std::vector<std::string> big;
  for (int g = 1; g <= 23; ++g) {
    auto group = Group("#" + std::to_string(g), "BBS " + std::to_string(g));
    big.insert(big.end(), group.begin(), group.end());
  }
  LeagueFile many = ParseLeagueFile(big);
  EXPECT_EQ(many.groups.size(), 20u);
  EXPECT_EQ(many.node_limit, 20);
  EXPECT_TRUE(IsLeagueMember(many, 20, "BBS 20"));
  EXPECT_TRUE(HasWarning(many, "holds 23 groups"));

  // Text where a header is expected is a new block of the current group,
  // and a "#" line inside a group is one of its lines: both are reported.
  LeagueFile stray = ParseLeagueFile({"#1", "Alpha", "s", "p", "t", "x", "extra", "Alpha2", "s2", "#2", "t2", "x2"});
  ASSERT_EQ(stray.groups.size(), 1u);
  EXPECT_EQ(stray.groups[0].lines[0], "Alpha2");
  EXPECT_TRUE(IsLeagueMember(stray, 1, "Alpha"));
  EXPECT_TRUE(IsLeagueMember(stray, 1, "extra"));
  EXPECT_TRUE(HasWarning(stray, "line 7: a \"#\" header was expected"));
  EXPECT_TRUE(HasWarning(stray, "line 10 starts with \"#\" but is read as line 4 of group 1"));
}

class FindLeagueNodeTest : public LeagueTest {};

TEST_F(FindLeagueNodeTest, FindsTheLastGroupNamingThisSystem) {
  Write("league.qd", CrLf(Concat({Group("#1", "Alpha BBS"), Group("#2", "Moonbase"), Group("#3", "Starport"),
                                  {"#4", "Other", "MOONBASE", "a", "b", "c"}, Group("#5", "\xC3\x87" "a Va BBS")})));
  struct Case { const char* name; int node; } cases[] = {
      {"STARPORT", 3}, {"MOONBASE", 4}, {"ALPHA BBS", 1}, {"NOWHERE", 0}, {"SYSOP OF STARPORT", 3},
      // "\xC3\x87a Va BBS" (UTF-8) as the configuration reads it, without
      // its control byte 0x87.
      {"\xC3" "A VA BBS", 5},
  };
  for (const Case& c : cases) EXPECT_EQ(FindLeagueNode(c.name), c.node) << c.name;
}

TEST_F(FindLeagueNodeTest, NoLeagueFileIsNodeZero) { EXPECT_EQ(FindLeagueNode("MOONBASE"), 0); }

}  // namespace
}  // namespace qd::test
