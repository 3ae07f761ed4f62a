// One node per player: the same caller on two nodes of a multi-node system
// at once plays on the first only. The second is told that the player is
// already in the game on another node and ends without touching the
// record, even when it closes the month meanwhile; the hold ends with the
// first node's process, however that ends.
#include <gmock/gmock.h>

#include <csignal>
#include <memory>
#include <string>

#include "common/money.h"
#include "common/text.h"
#include "harness/harness.h"
#include "records/player_record.h"
#include "stdio_door.h"

namespace qd::test {
namespace {

constexpr char kRefusal[] = "You Are Already In The Game On Another Node";

// Two nodes whose drop files name the same caller, or `first` on node 1
// and `second` on node 2.
void PrepareTwoNodes(const GameDir& dir, const std::string& first = Caller().name,
                     const std::string& second = Caller().name) {
  Config config;
  config.multi_node = "Y";
  config.drop_dir = "NODE%QDNODE%/";
  PrepareStdioDoor(dir, config, {.name = first}, "NODE1/DOOR.SYS");
  PrepareStdioDoor(dir, config, {.name = second}, "NODE2/DOOR.SYS");
}

std::unique_ptr<Session> StartNode(const GameDir& dir, const char* node, const char* faketime) {
  Options options = StdioOptions(dir, faketime);
  options.env = {{"QDNODE", node}};
  auto session = std::make_unique<Session>(options);
  session->Start();
  return session;
}

// From the welcome screen to the refusal, which a key ends.
void ExpectRefused(Session& node) {
  Terminal& caller = node.console();
  ASSERT_NO_FATAL_FAILURE(PassWelcomeAndTitle(caller, kRefusal));
  EXPECT_FALSE(caller.screen().Contains(kStartMenuText)) << "the start menu was shown";
  caller.Send(" ");
  ASSERT_TRUE(node.WaitForExit());
  EXPECT_EQ(node.exit_code(), 0);
}

std::string LastLogLine(const GameDir& dir) { return dir.ReadLines("QUORR-DR.LOG").back(); }

TEST(OneNodePerPlayer, TheSecondNodeIsRefusedAndTheFirstSavesItsBank) {
  GameDir dir;
  PrepareTwoNodes(dir);
  auto first = StartNode(dir, "1", "@2024-03-15 10:20:00");
  ASSERT_NO_FATAL_FAILURE(PassWelcomeAndTitle(first->console()));
  const std::string record_before = dir.ReadFile(kPlayerFile);
  ASSERT_EQ(record_before.size(), kPlayerRecordLength);

  auto second = StartNode(dir, "2", "@2024-03-15 10:21:00");
  ASSERT_NO_FATAL_FAILURE(ExpectRefused(*second));
  EXPECT_THAT(LastLogLine(dir), testing::MatchesRegex("OUT: 10:2. Already In Game On Another Node"));
  EXPECT_EQ(dir.ReadFile(kPlayerFile), record_before);
  EXPECT_FALSE(dir.Exists("QDBULL.ASC")) << "the refused node wrote the bulletins";

  // The first node plays a hand and leaves; the record holds its bank.
  Terminal& caller = first->console();
  ASSERT_NO_FATAL_FAILURE(PlayOneHand(caller));
  const std::int64_t bank = BankOnTable(caller);
  ASSERT_NO_FATAL_FAILURE(LeaveFromTheTable(*first));
  const std::string record_after = dir.ReadFile(kPlayerFile);
  ASSERT_EQ(record_after.size(), kPlayerRecordLength);
  EXPECT_EQ(MoneyToUnits(DecodePlayerRecord(record_after).score), bank);
  EXPECT_THAT(LastLogLine(dir), testing::MatchesRegex("OUT: 10:2. Normal Exit"));
}

TEST(OneNodePerPlayer, TheHoldOutlivesTheCloseOfTheMonthAndEndsWithItsNode) {
  GameDir dir;
  PrepareTwoNodes(dir);
  auto march = StartNode(dir, "1", "@2024-03-31 22:00:00");
  ASSERT_NO_FATAL_FAILURE(PassWelcomeAndTitle(march->console()));

  // The second node's visit closes March (the player file becomes the
  // archive), then finds the player held all the same.
  auto april = StartNode(dir, "2", "@2024-04-01 09:00:00");
  ASSERT_NO_FATAL_FAILURE(ExpectRefused(*april));
  EXPECT_TRUE(dir.Exists("QUORR-DR.3"));
  EXPECT_FALSE(dir.Exists(kPlayerFile)) << "the refused node made the caller a record of April";
  EXPECT_THAT(LastLogLine(dir), testing::MatchesRegex("OUT: 09:0. Already In Game On Another Node"));

  // A node that is killed gives the player up with its process.
  march->Kill(SIGKILL);
  ASSERT_TRUE(march->WaitForExit());
  auto again = StartNode(dir, "2", "@2024-04-01 09:05:00");
  ASSERT_NO_FATAL_FAILURE(PassWelcomeAndTitle(again->console()));
  ASSERT_NO_FATAL_FAILURE(LeaveWithoutPlaying(again->console()));
  ASSERT_TRUE(again->WaitForExit());
  EXPECT_EQ(again->exit_code(), 0);
  EXPECT_THAT(LastLogLine(dir), testing::MatchesRegex("OUT: 09:0. Quit Before Playing"));
}

// Two names whose FNV-1a hashes agree modulo 2^30 (a byte each in a table of
// 2^30 bytes would be the same byte; such a name is found in under a
// second) are two players: both play at once, each on a node of its own.
TEST(OneNodePerPlayer, PlayersWhoseNameHashesCollideBothPlay) {
  constexpr std::uint64_t kOldOffsets = std::uint64_t{1} << 30;
  ASSERT_EQ(NameHash("MAL QRAAAMTQ") % kOldOffsets, NameHash("ALICE") % kOldOffsets);
  GameDir dir;
  PrepareTwoNodes(dir, "Alice", "Mal QRAAAMTQ");
  auto mal = StartNode(dir, "2", "@2024-03-15 10:20:00");
  ASSERT_NO_FATAL_FAILURE(PassWelcomeAndTitle(mal->console()));
  auto alice = StartNode(dir, "1", "@2024-03-15 10:21:00");
  ASSERT_NO_FATAL_FAILURE(PassWelcomeAndTitle(alice->console()));

  // Each plays a hand and leaves; each record holds its own bank.
  std::vector<std::int64_t> banks;
  for (Session* node : {mal.get(), alice.get()}) {
    ASSERT_NO_FATAL_FAILURE(PlayOneHand(node->console()));
    banks.push_back(BankOnTable(node->console()));
    ASSERT_NO_FATAL_FAILURE(LeaveFromTheTable(*node));
  }
  const std::string players = dir.ReadFile(kPlayerFile);
  ASSERT_EQ(players.size(), 2 * kPlayerRecordLength);
  const char* const names[] = {"MAL QRAAAMTQ", "ALICE"};
  for (std::size_t i = 0; i < 2; ++i) {
    const PlayerRecord record = DecodePlayerRecord(std::string_view(players).substr(i * kPlayerRecordLength));
    EXPECT_EQ(Trim(record.name), names[i]);
    EXPECT_EQ(MoneyToUnits(record.score), banks[i]) << names[i];
  }
  const std::vector<std::string> log = dir.ReadLines("QUORR-DR.LOG");
  ASSERT_EQ(log.size(), 6u);
  EXPECT_THAT(log[2], testing::MatchesRegex("OUT: 10:2. Normal Exit"));
  EXPECT_THAT(log[5], testing::MatchesRegex("OUT: 10:2. Normal Exit"));
}

}  // namespace
}  // namespace qd::test
