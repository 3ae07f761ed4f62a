// A caller who stops reading: the door's output piles up unread on the
// caller's pseudo-terminal or telnet socket. The door keeps watching its
// limits, gives up a caller who takes nothing for the idle limit as one who
// hung up, saves and logs the visit, and frees the node.
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "harness/harness.h"
#include "stdio_door.h"

namespace qd::test {
namespace {

using testing::HasSubstr;

// A title of some 300 KB: far more than a pseudo-terminal's or a socket's
// buffers hold, and than the door queues before it stops taking keys.
std::string BigTitleFile() {
  std::string line = "\x1b[1;33m" + std::string(70, '#') + "\r\n";
  std::string title;
  for (int i = 0; i < 4000; ++i) title += line;
  return title + "\x1a";
}

// The caller reads up to the welcome screen, then stops reading and
// presses a key, which brings the big title.
void StopReadingAtTheWelcome(Terminal& caller) {
  ASSERT_TRUE(caller.WaitForText("Press Any Key"));
  ASSERT_TRUE(caller.WaitForQuiet());
  caller.StopReading();
  caller.Send(" ");
}

TEST(StalledCaller, OnAPseudoTerminalTheTimeLimitStillEndsTheVisit) {
  GameDir dir;
  PrepareStdioDoor(dir, {}, {.minutes = "1"});
  dir.WriteFile("QUORR-DR.ANS", BigTitleFile());
  // Ten seconds of the game's clock a real second: the 55 seconds granted
  // pass in under six; the idle limit is half a minute away.
  Session game(StdioOptions(dir, "@2024-03-15 10:20:00 x10"));
  game.Start();
  ASSERT_NO_FATAL_FAILURE(StopReadingAtTheWelcome(game.console()));
  ASSERT_TRUE(game.WaitForExit(Duration(25000)));
  EXPECT_EQ(game.exit_code(), 0);
  const std::vector<std::string> log = dir.ReadLines("QUORR-DR.LOG");
  ASSERT_EQ(log.size(), 3u);
  EXPECT_THAT(log[2], HasSubstr(" Time Limit Exceeded"));
  EXPECT_THAT(dir.ReadFile("QUORR-DR.DAT"), HasSubstr("JOE CALLER"));
}

TEST(StalledCaller, OnATelnetSocketACallerWhoTakesNothingForFiveMinutesHasHungUp) {
  GameDir dir;
  // DOOR32.SYS: a telnet socket the door inherits as descriptor 3, 30 minutes.
  dir.WriteConfig({.drop_file = "DOOR32.SYS"});
  dir.WriteLines("DOOR32.SYS", {"2", "3", "38400", "Harness BBS", "7", "Joe Caller", "Jojo", "100", "30", "1", "1"});
  dir.WriteFile("QUORR-DR.ANS", BigTitleFile());
  // A minute of the game's clock a real second: five minutes pass in five.
  Session game({.dir = dir.path(), .faketime = "@2024-03-15 10:20:00 x60"});
  Terminal& caller = game.AddSocket(3);
  game.Start();
  ASSERT_NO_FATAL_FAILURE(StopReadingAtTheWelcome(caller));
  ASSERT_TRUE(game.WaitForExit(Duration(25000)));
  EXPECT_EQ(game.exit_code(), 0);
  const std::vector<std::string> log = dir.ReadLines("QUORR-DR.LOG");
  ASSERT_EQ(log.size(), 3u);
  EXPECT_THAT(log[2], HasSubstr(" Carrier Dropped"));
  EXPECT_THAT(dir.ReadFile("QUORR-DR.DAT"), HasSubstr("JOE CALLER"));
}

}  // namespace
}  // namespace qd::test
