// Looking callers up, adding players, saving, ranking, and adding players
// from several nodes at once.
#include "records/player_file.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <set>

#include "common/files.h"
#include "common/retry.h"
#include "common/text.h"
#include "door/config.h"
#include "literal_exchange_sort.h"
#include "records/champion_file.h"
#include "records_fixture.h"

namespace qd {
namespace {

using test::Player;
using test::ReadPlayerFile;
using test::WritePlayers;

class PlayerFileTest : public test::RecordsTest {};

const Date kToday{2026, 3, 10};

TEST_F(PlayerFileTest, MissingFileGivesTheCallerRecordOne) {
  FoundPlayer found = FindOrCreatePlayer("SMITH", 20, kToday);
  EXPECT_TRUE(found.created);
  EXPECT_EQ(found.number, 1);
  EXPECT_EQ(test::FileBytes(kPlayerFile), EncodePlayerRecord(NewPlayerRecord("SMITH", 20, kToday)));
}

TEST_F(PlayerFileTest, LookupComparesTrimmedNamesWithoutCaseOnTheFirstThirtyCharacters) {
  const std::string long_name = "BARNABY ALGERNON FITZWILLIAM-SMYTHE";  // 35 characters
  WritePlayers(kPlayerFile, {Player("JONES", 10), Player("SMITH", 20), Player("smith", 30),
                             Player(long_name.substr(0, 30), 40)});
  struct Case {
    std::string caller;
    int number;
  };
  const Case cases[] = {
      {"Smith", 2},     // case and trailing spaces ignored; the lower of two equal names wins
      {"SMITH", 2},
      {"jones", 1},
      {long_name, 4},   // a name longer than the field finds the record that keeps its start
  };
  for (const Case& c : cases) {
    FoundPlayer found = FindOrCreatePlayer(c.caller, 20, kToday);
    EXPECT_FALSE(found.created) << c.caller;
    EXPECT_EQ(found.number, c.number) << c.caller;
  }
  EXPECT_EQ(ReadPlayerFile(kPlayerFile).size(), 4u);
}

// The lookup compares names where they lie in the record, and must answer
// as comparing the two lookup keys does.
TEST_F(PlayerFileTest, NamesCompareInPlaceAsTheirKeysDo) {
  const std::string thirty = "BARNABY ALGERNON FITZWILLIAM-S";
  struct Case {
    std::string stored, caller;
    bool same;
  };
  const Case cases[] = {
      {"SMITH", "smith", true},
      {"SMITH", "  Smith  ", true},
      {"SMITH", "SMITHERS", false},
      {thirty, thirty + "MYTHE", true},        // only the first 30 characters count
      {thirty, thirty.substr(0, 29), false},
      {thirty.substr(0, 29), thirty, false},
      {thirty.substr(0, 29) + " ", thirty.substr(0, 29) + " X", true},  // the 31st character is cut
      {"SMITH\x1b[2J", "smith\x1b[2j", true},  // control characters compare as they are
      {"SMITH\x1b", "SMITH", false},
      {"", "   ", true},
  };
  for (const Case& c : cases) {
    const std::string record = EncodePlayerRecord(Player(c.stored, 0));
    EXPECT_EQ(IsPlayerNamed(record, c.caller), c.same) << c.stored << " / " << c.caller;
    EXPECT_EQ(PlayerNameKey(record) == PlayerNameKey(c.caller), c.same) << c.stored << " / " << c.caller;
  }
}

TEST_F(PlayerFileTest, NewPlayersAreAppended) {
  WritePlayers(kPlayerFile, {Player("JONES", 10), Player("SMITH", 20)});
  FoundPlayer found = FindOrCreatePlayer("BROWN", 20, kToday);
  EXPECT_TRUE(found.created);
  EXPECT_EQ(found.number, 3);
  std::vector<PlayerRecord> players = ReadPlayerFile(kPlayerFile);
  ASSERT_EQ(players.size(), 3u);
  EXPECT_EQ(players[2], NewPlayerRecord("BROWN", 20, kToday));
}

// A caller not found by the shared search is searched for again under the
// exclusive open. Here another node holds the file at that moment and,
// while this node waits, closes the month and starts a new file in which
// the same caller already has record 1: the search again must look at the
// whole new file, not only past the records of the old one.
TEST_F(PlayerFileTest, TheSearchAgainLooksAtAllOfAFileStartedMeanwhile) {
  TheDoorConfig().multi_node = true;
  WritePlayers(kPlayerFile, {Player("JONES", 10), Player("SMITH", 20)});
  auto other_node = std::make_unique<OpenFile>(kPlayerFile, OpenFile::kRead, Share::kShared);
  int conflicts = 0;
  InstallErrorHandler([&](const RunTimeError& e) {
    if (e.number() != kPermissionDenied || ++conflicts > 1) throw e;
    RenameFile(kPlayerFile, PlayerArchiveName(3));
    WritePlayers(kPlayerFile, {Player("BROWN", 500), Player("ADAMS", 500), Player("CLARK", 500)});
    other_node.reset();
  });
  FoundPlayer found = FindOrCreatePlayer("Brown", 20, kToday);
  InstallErrorHandler(nullptr);
  EXPECT_EQ(conflicts, 1);
  EXPECT_FALSE(found.created);
  EXPECT_EQ(found.number, 1);
  EXPECT_EQ(ReadPlayerFile(kPlayerFile).size(), 3u);
}

TEST_F(PlayerFileTest, SaveWritesInPlaceAndKeepsTheEditorsCounts) {
  PlayerRecord smith = Player("SMITH", 20);
  smith.wins = 4;
  smith.hands_lost = 9;
  smith.hands_folded = 2;
  WritePlayers(kPlayerFile, {Player("JONES", 10), smith, Player("BROWN", 5)});
  test::WriteChampion(FirstRunChampionRecord(kToday));

  UseFoundPlayer(FindOrCreatePlayer("SMITH", 20, kToday));
  TheCurrentPlayerState().record = ReadPlayerFile(kPlayerFile)[1];
  TheCurrentPlayerState().record.score = MoneyFromUnits(750);
  SavePlayer();

  std::vector<PlayerRecord> players = ReadPlayerFile(kPlayerFile);
  ASSERT_EQ(players.size(), 3u);
  smith.score = MoneyFromUnits(750);
  EXPECT_EQ(players[1], smith);
  EXPECT_EQ(players[0], Player("JONES", 10));
  EXPECT_EQ(players[2], Player("BROWN", 5));
}

// The caller's day check found March in play, but another node closed it
// before the lookup: nothing is looked up or added, in either month's file.
TEST_F(PlayerFileTest, ALookupAfterTheMonthClosedSinceTheDayCheckAddsNothing) {
  ChampionRecord april = FirstRunChampionRecord({2026, 4, 1});
  test::WriteChampion(april);
  WritePlayers(kPlayerFile, {Player("ADAMS", 500)});
  const long march = KnownMonthInPlay(FirstRunChampionRecord(kToday));
  FoundPlayer found = FindOrCreatePlayer("SMITH", 20, kToday, march);
  EXPECT_TRUE(found.month_moved_on);
  EXPECT_EQ(found.number, 0);
  EXPECT_EQ(ReadPlayerFile(kPlayerFile), std::vector<PlayerRecord>{Player("ADAMS", 500)});

  found = FindOrCreatePlayer("SMITH", 20, {2026, 4, 1}, KnownMonthInPlay(april));
  EXPECT_FALSE(found.month_moved_on);
  EXPECT_EQ(found.number, 2);
  EXPECT_EQ(found.home.month, KnownMonthInPlay(april));
}

// A close of March cut short after archiving it (its marker names March)
// left the champion file on March: the player file is March's archive now,
// so the lookup sends the caller to the day check, which finishes the close.
TEST_F(PlayerFileTest, ALookupWhileTheMonthsCloseIsUnfinishedAddsNothing) {
  test::WriteChampion(FirstRunChampionRecord(kToday));
  WritePlayers(kPlayerFile, {Player("ADAMS", 500)});
  ReplaceFile(kMaintenanceMarker, "3\r\n");
  const FoundPlayer found = FindOrCreatePlayer("SMITH", 20, kToday, KnownMonthInPlay(FirstRunChampionRecord(kToday)));
  EXPECT_TRUE(found.month_moved_on);
  EXPECT_EQ(ReadPlayerFile(kPlayerFile), std::vector<PlayerRecord>{Player("ADAMS", 500)});
}

TEST_F(PlayerFileTest, SaveWithoutARecordWritesNothing) {
  SavePlayer();
  EXPECT_FALSE(FileExists(kPlayerFile));
}

TEST_F(PlayerFileTest, OnlyAHigherScoreMakesTheAllTimeChampion) {
  ChampionRecord champion = FirstRunChampionRecord(kToday);
  champion.all_time_name = Player("JONES", 0).name;
  champion.all_time_score = MoneyFromUnits(900);
  test::WriteChampion(champion);
  WritePlayers(kPlayerFile, {Player("SMITH", 500)});
  UseFoundPlayer(FindOrCreatePlayer("SMITH", 20, kToday));
  TheCurrentPlayerState().record = Player("SMITH", 900);

  SavePlayer();  // equal: JONES stays
  EXPECT_EQ(test::ReadChampion(), champion);

  TheCurrentPlayerState().record.score = MoneyFromUnits(900) + 1;
  SavePlayer();
  ChampionRecord after = test::ReadChampion();
  EXPECT_EQ(after.all_time_name, Player("SMITH", 0).name);
  EXPECT_EQ(after.all_time_score, MoneyFromUnits(900) + 1);
  EXPECT_EQ(TheChampionRecord(), after);
  champion.all_time_name = after.all_time_name;
  champion.all_time_score = after.all_time_score;
  EXPECT_EQ(after, champion);  // nothing else changed
}

TEST_F(PlayerFileTest, RankingMatchesThePassesOfNeighbourExchanges) {
  std::mt19937 random(7);
  for (int size : {0, 1, 2, 3, 10, 200}) {
    for (int spread : {1, 3, 1000}) {  // few distinct scores give many ties
      std::vector<RankEntry> list;
      for (int i = 1; i <= size; ++i)
        list.push_back({i, MoneyFromUnits(static_cast<int>(random() % spread)) - MoneyFromUnits(spread / 2)});
      EXPECT_EQ(RankPlayers(list), literal::RankByPasses(list)) << size << " players, spread " << spread;
    }
  }
}

// A listing ranks the file once and reads each page when it is shown: a
// page shows the records as they stand then, of the file that was ranked,
// even when another node has closed the month in between.
TEST_F(PlayerFileTest, AListingReadsEachPageFromTheFileItRanked) {
  WritePlayers(kPlayerFile, {Player("JONES", 10), Player("SMITH", 30), Player("BROWN", 20), Player("DAVIS", 30)});
  const RankedPlayerFile ranked(kPlayerFile);
  ASSERT_EQ(ranked.size(), 4);
  std::vector<PlayerRecord> page = ranked.Records(0, 2);
  ASSERT_EQ(page.size(), 2u);
  EXPECT_EQ(page[0], Player("SMITH", 30));
  EXPECT_EQ(page[1], Player("DAVIS", 30));

  // BROWN saves on another node; then that node closes the month.
  RecordFile(kPlayerFile, kPlayerRecordLength, Share::kNone).Write(3, EncodePlayerRecord(Player("BROWN", 25)));
  RenameFile(kPlayerFile, PlayerArchiveName(3));
  WritePlayers(kPlayerFile, {Player("ADAMS", 500)});

  page = ranked.Records(2, 2);
  ASSERT_EQ(page.size(), 2u);
  EXPECT_EQ(page[0], Player("BROWN", 25));
  EXPECT_EQ(page[1], Player("JONES", 10));
  EXPECT_TRUE(ranked.Records(4, 2).empty());
}

TEST_F(PlayerFileTest, EqualScoresKeepRecordOrder) {
  std::vector<RankEntry> ranked = RankPlayers({{1, 5}, {2, 9}, {3, 5}, {4, 9}, {5, 7}});
  EXPECT_EQ(ranked, (std::vector<RankEntry>{{2, 9}, {4, 9}, {5, 7}, {1, 5}, {3, 5}}));
}

// Eight nodes adding players at the same moment, each in its own process,
// in multi-node operation with real locks. Each node's callers arrive one
// after another, so the nodes keep racing for the next record number.
std::vector<int> FirstVisits(const std::vector<std::vector<std::string>>& callers_by_node) {
  return test::RunInProcesses(static_cast<int>(callers_by_node.size()), [&](int node) {
    TheDoorConfig().multi_node = true;
    int conflicts = 0;
    InstallErrorHandler([&](const RunTimeError& e) {
      if (e.number() != kPermissionDenied || ++conflicts > 100000) throw e;
      usleep(100);  // another node holds the file: try again shortly
    });
    for (const std::string& name : callers_by_node[static_cast<std::size_t>(node)])
      FindOrCreatePlayer(name, 20, kToday);
  });
}

TEST_F(PlayerFileTest, ConcurrentFirstVisitsOfDifferentCallersGiveDistinctRecords) {
  std::vector<std::vector<std::string>> callers(8);
  std::set<std::string> all;
  for (int node = 0; node < 8; ++node)
    for (int k = 0; k < 40; ++k) {
      callers[static_cast<std::size_t>(node)].push_back("NODE " + std::to_string(node) + " CALLER " + std::to_string(k));
      all.insert(callers[static_cast<std::size_t>(node)].back());
    }
  for (int status : FirstVisits(callers)) ASSERT_EQ(status, 0);
  std::vector<PlayerRecord> players = ReadPlayerFile(kPlayerFile);
  std::set<std::string> stored;
  for (const PlayerRecord& p : players) stored.insert(Trim(p.name));
  EXPECT_EQ(players.size(), all.size());
  EXPECT_TRUE(stored == all) << "a caller lost or duplicated";
}

TEST_F(PlayerFileTest, ConcurrentFirstVisitsOfOneCallerGiveOneRecord) {
  std::vector<std::vector<std::string>> callers(8);
  for (int node = 0; node < 8; ++node)
    for (int k = 0; k < 40; ++k) callers[static_cast<std::size_t>(node)].push_back("CALLER " + std::to_string(k));
  for (int status : FirstVisits(callers)) ASSERT_EQ(status, 0);
  std::vector<PlayerRecord> players = ReadPlayerFile(kPlayerFile);
  std::set<std::string> stored;
  for (const PlayerRecord& p : players) stored.insert(Trim(p.name));
  EXPECT_EQ(players.size(), 40u);
  EXPECT_EQ(stored.size(), 40u);
}

}  // namespace
}  // namespace qd
