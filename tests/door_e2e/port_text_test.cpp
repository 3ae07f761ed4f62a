// A configuration and a drop file saved by an editor that puts a UTF-8
// byte-order mark at the start: the door still finds its caller on
// standard input/output, rather than drawing the sysop's console there.
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "harness/harness.h"
#include "stdio_door.h"

namespace qd::test {
namespace {

using testing::HasSubstr;
using testing::Not;

constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";

// `name` with a byte-order mark before its first line.
void MarkFile(const GameDir& dir, const std::string& name) {
  dir.WriteFile(name, kByteOrderMark + dir.ReadFile(name));
}

TEST(PortText, AByteOrderMarkBeforeStdioLeavesTheCallerOnTheLine) {
  GameDir dir;
  PrepareStdioDoor(dir, {}, {});
  MarkFile(dir, "QUORR-DR.CFG");
  MarkFile(dir, "DOOR.SYS");
  Session game(StdioOptions(dir, "@2024-03-15 10:20:00"));
  game.Start();
  Terminal& caller = game.console();
  ASSERT_NO_FATAL_FAILURE(PassWelcomeAndTitle(caller));
  // The game in code page 437, not the console's status line in UTF-8.
  EXPECT_THAT(caller.received(), Not(HasSubstr("[F1]=TimeUp")));
  EXPECT_TRUE(caller.screen().Contains("Back To The BBS"));
  // A hang-up is the caller's lost carrier: the visit is saved and logged.
  caller.HangUp();
  ASSERT_TRUE(game.WaitForExit());
  EXPECT_EQ(game.exit_code(), 0);
  EXPECT_EQ(dir.ReadLines("QUORR-DR.LOG"),
            (std::vector<std::string>{std::string(58, '='), "IN: JOE CALLER 10:20 03-15-2024 38400 Color",
                                      "OUT: 10:20 Carrier Dropped"}));
  EXPECT_THAT(dir.ReadFile("QUORR-DR.DAT"), HasSubstr("JOE CALLER"));
}

}  // namespace
}  // namespace qd::test
