// The hold a visit keeps on its player: one byte of QUORR-DR.LCK per name
// key. Another open of the file (another node; the lock is that open's own,
// so this process serves) is kept from the held player only.
#include "records/player_lock.h"

#include <gtest/gtest.h>

#include <string>

#include "common/files.h"
#include "records_fixture.h"

namespace qd {
namespace {

class PlayerLockTest : public test::RecordsTest {
 protected:
  ~PlayerLockTest() override { ReleasePlayer(); }

  // Whether another node could take the player named `name` now.
  static bool FreeForAnotherNode(const std::string& name) {
    OpenFile other(kPlayerLockFile, OpenFile::kReadWrite, Share::kNone);
    return other.TryLockRange(PlayerLockOffset(name), 1);
  }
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

TEST_F(PlayerLockTest, APlayerHeldElsewhereCannotBeHeld) {
  OpenFile other_node(kPlayerLockFile, OpenFile::kReadWrite, Share::kNone);
  ASSERT_TRUE(other_node.TryLockRange(PlayerLockOffset("JOE CALLER"), 1));
  EXPECT_FALSE(HoldPlayer("Joe Caller"));
  EXPECT_TRUE(HoldPlayer("Ann Other"));
  // The file is only a place for locks: nothing is ever written to it.
  EXPECT_EQ(FileSize(kPlayerLockFile), 0);
}

}  // namespace
}  // namespace qd
