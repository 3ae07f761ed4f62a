// The sysop at the console while a caller plays on a serial-like device:
// F10 sends the caller back to the BBS and keeps what the visit played.
#include <gmock/gmock.h>

#include <string>

#include "common/money.h"
#include "harness/harness.h"
#include "records/player_record.h"
#include "stdio_door.h"

namespace qd::test {
namespace {

using testing::HasSubstr;

TEST(SysopKeys, F10SendsTheCallerBackAndSavesTheHandBegun) {
  GameDir dir;
  Session game({.dir = dir.path(), .faketime = "@2024-03-15 10:20:00"});
  Terminal& caller = game.AddPty();
  PrepareDoor(dir, {.port = caller.device()}, {.port = "COM1:"});
  game.Start();
  ASSERT_NO_FATAL_FAILURE(PassWelcomeAndTitle(caller));
  caller.Send("1");
  ASSERT_TRUE(caller.WaitForText("Pays Times The Bet"));
  ASSERT_TRUE(caller.WaitForQuiet());
  caller.Send(" ");  // the deal: the hand is counted and the bet taken
  ASSERT_TRUE(caller.WaitForText("Hold Or Discard"));
  ASSERT_TRUE(caller.WaitForQuiet());

  game.SendKey(Key::F10);
  ASSERT_TRUE(caller.WaitForBytes("Sysop Forcing You Back To BBS"));
  ASSERT_TRUE(game.WaitForExit());
  EXPECT_EQ(game.exit_code(), 0);
  EXPECT_EQ(dir.ReadLines("QUORR-DR.LOG").back(), "OUT: 10:20 Forced Off By Sysop");
  const std::string record = dir.ReadFile("QUORR-DR.DAT");
  ASSERT_EQ(record.size(), kPlayerRecordLength);
  const PlayerRecord saved = DecodePlayerRecord(record);
  EXPECT_THAT(saved.name, testing::StartsWith("JOE CALLER"));
  EXPECT_EQ(saved.hands_played, 1);
  EXPECT_EQ(saved.hands_left, 9);
  EXPECT_EQ(MoneyToUnits(saved.score), 499);
  EXPECT_THAT(dir.ReadFile("QDBULL.ASC"), HasSubstr("JOE CALLER"));
}

}  // namespace
}  // namespace qd::test
