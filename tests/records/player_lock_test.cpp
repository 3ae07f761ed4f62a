// The hold a visit keeps on its player: a slot of the table QUORR-DR.LCK
// holding the player's name key. Another open of the file (another node;
// the locks are that open's own, so this process serves) is kept from the
// held player only.
#include "records/player_lock.h"

#include <gtest/gtest.h>

#include <string>

#include "common/errors.h"
#include "common/files.h"
#include "common/text.h"
#include "records/run_state.h"
#include "records_fixture.h"

namespace qd {
namespace {

class PlayerLockTest : public test::RecordsTest {
 protected:
  ~PlayerLockTest() override { ReleasePlayer(); }

  // Whether another node could take the player named `name` now (the hold
  // it takes to find out is given up again).
  static bool FreeForAnotherNode(const std::string& name) { return TakePlayerHold(name) != nullptr; }
};

TEST_F(PlayerLockTest, AHeldPlayerIsBusyForOtherNodesUnderEveryFormOfTheName) {
  const std::string long_name = "BARNABY ALGERNON FITZWILLIAM-SMYTHE";  // 35 characters
  ASSERT_TRUE(HoldPlayer("Joe Caller"));
  for (const char* same : {"Joe Caller", "  JOE CALLER  ", "joe caller"})
    EXPECT_FALSE(FreeForAnotherNode(same)) << same;
  EXPECT_TRUE(FreeForAnotherNode("Joe Callers"));
  EXPECT_TRUE(FreeForAnotherNode("Ann Other"));

  // A visit holds one player: the next hold gives the first one up.
  ASSERT_TRUE(HoldPlayer(long_name));
  EXPECT_TRUE(FreeForAnotherNode("Joe Caller"));
  EXPECT_FALSE(FreeForAnotherNode(long_name.substr(0, 30)));

  ReleasePlayer();
  EXPECT_TRUE(FreeForAnotherNode(long_name));
}

// The hold is the run's: a fresh run of the records (a new visit in the
// same process) starts without the last visit's player held.
TEST_F(PlayerLockTest, AFreshRunGivesTheHeldPlayerUp) {
  ASSERT_TRUE(HoldPlayer("Joe Caller"));
  ASSERT_FALSE(FreeForAnotherNode("Joe Caller"));
  ResetRecordsRun();
  EXPECT_TRUE(FreeForAnotherNode("Joe Caller"));
  EXPECT_TRUE(HoldPlayer("Joe Caller"));
}

// Names whose FNV-1a hashes agree modulo 2^30 (a byte each in a table of
// 2^30 bytes would be the same byte) are two players like any other two.
TEST_F(PlayerLockTest, NamesWhoseHashesCollideHoldTheirOwnPlayers) {
  constexpr std::uint64_t kOldOffsets = std::uint64_t{1} << 30;
  ASSERT_EQ(NameHash("Mal QRAAAMTQ") % kOldOffsets, NameHash("ALICE") % kOldOffsets);
  std::unique_ptr<OpenFile> mal = TakePlayerHold("Mal QRAAAMTQ");
  ASSERT_NE(mal, nullptr);
  EXPECT_TRUE(HoldPlayer("Alice"));
  EXPECT_FALSE(FreeForAnotherNode("MAL QRAAAMTQ"));
  EXPECT_FALSE(FreeForAnotherNode("ALICE"));
}

TEST_F(PlayerLockTest, ThePlayerTableKeepsANameKeyPerSlotAndReusesFreeSlots) {
  std::unique_ptr<OpenFile> first = TakePlayerHold("  ann other ");
  std::unique_ptr<OpenFile> second = TakePlayerHold("Bob Baxter");
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  // A header cell, then a slot of 30 bytes each.
  auto table = [] { return ReadWholeFile(kPlayerLockFile, Share::kNone); };
  ASSERT_EQ(table().size(), 90u);
  EXPECT_EQ(table().substr(30), "ANN OTHER" + std::string(21, ' ') + "BOB BAXTER" + std::string(20, ' '));

  // The first slot is free once its hold is closed, a killed process
  // included (its open is gone the same way): the next player takes it.
  first.reset();
  EXPECT_FALSE(FreeForAnotherNode("Bob Baxter"));
  ASSERT_TRUE(HoldPlayer("Cy Cole"));
  EXPECT_EQ(table(), std::string(30, '\0') + "CY COLE" + std::string(23, ' ') + "BOB BAXTER" + std::string(20, ' '));
}

TEST_F(PlayerLockTest, ATableInUseIsASharingConflictAndAPlayerHeldElsewhereCannotBeHeld) {
  std::unique_ptr<OpenFile> other_node = TakePlayerHold("JOE CALLER");
  ASSERT_NE(other_node, nullptr);
  EXPECT_FALSE(HoldPlayer("Joe Caller"));
  EXPECT_TRUE(HoldPlayer("Ann Other"));

  // Another node in the middle of taking a slot holds the header's byte.
  ASSERT_TRUE(other_node->TryLockRange(0, 1));
  try {
    HoldPlayer("Dee Dale");
    ADD_FAILURE() << "the player was held while another node held the table";
  } catch (const RunTimeError& e) {
    EXPECT_EQ(e.number(), kPermissionDenied);
    // Waited for and tried again, as any file another node holds.
    EXPECT_TRUE(e.HeldByAnother()) << e.what();
  }
  other_node->UnlockRange(0, 1);
  EXPECT_TRUE(HoldPlayer("Dee Dale"));
}

}  // namespace
}  // namespace qd
