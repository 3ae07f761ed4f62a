// The caller's name from the drop file, as it reaches what other people
// read: the activity log, the player file and the feedback to the sysop.
// Bytes that drive terminals (0x9B is the 8-bit CSI) are dropped, code
// page 437's glyphs stay, a name is cut to its field, and a drop file that
// names no caller is refused like one that cannot be read.
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "door_e2e/stdio_door.h"
#include "harness/harness.h"
#include "harness/start_menu.h"

namespace qd::test {
namespace {

using testing::HasSubstr;
using testing::StartsWith;

// A visit that leaves the sysop a line of feedback and hangs up.
void VisitWithFeedback(const GameDir& dir) {
  Session game(StdioOptions(dir, "@2024-03-15 10:20:00"));
  game.Start();
  Terminal& caller = game.console();
  ASSERT_NO_FATAL_FAILURE(PassWelcomeAndTitle(caller));
  ASSERT_NO_FATAL_FAILURE(SendFeedback(caller, "Hello"));
  caller.HangUp();
  ASSERT_TRUE(game.WaitForExit());
  EXPECT_EQ(game.exit_code(), 0);
}

TEST(CallerNames, WhatTheLogThePlayerFileAndTheFeedbackHold) {
  struct Case {
    const char* what;
    std::string name;  // DOOR.SYS line 10
    std::string kept;  // the player's name as the game keeps it
  };
  const Case cases[] = {
      {"an 8-bit CSI", "Ann \x9B" "2JLee", "ANN 2JLEE"},
      {"a C1 byte and a glyph of code page 437", "Ren\x85 R\xA0o", "REN R\xA0O"},
      {"a name of a megabyte", "Max " + std::string(1 << 20, 'x'), "MAX XXXXXXXXXXXXXXXXXXXXXXXXXX"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameDir dir;
    PrepareStdioDoor(dir, {}, {.name = c.name});
    ASSERT_NO_FATAL_FAILURE(VisitWithFeedback(dir));
    const std::vector<std::string> log = dir.ReadLines("QUORR-DR.LOG");
    ASSERT_EQ(log.size(), 3u);
    EXPECT_THAT(log[1], StartsWith("IN: " + c.kept + " 10:20 03-15-2024 "));
    EXPECT_LT(log[1].size(), 80u);
    const std::string players = dir.ReadFile("QUORR-DR.DAT");
    ASSERT_EQ(players.size(), kPlayerRecordLength);
    EXPECT_EQ(DecodePlayerRecord(players).name, c.kept + std::string(kPlayerNameWidth - c.kept.size(), ' '));
    EXPECT_THAT(dir.ReadLines("QUORR-DR.MSG"),
                testing::ElementsAre("FeedBack from " + c.kept + " On 03-15-2024", "Hello"));
  }
}

// A name of spaces and control bytes only is no name: the drop file is
// refused as one without the name's line is (the drop file's error screen,
// its line in QUORR-DR.ERR, exit status 4), and no player, log record or
// feedback is written.
TEST(CallerNames, ABlankNameIsRefusedLikeAMissingOne) {
  for (const std::string& name : {std::string("  \x9B \x07  "), std::string()}) {
    SCOPED_TRACE(testing::PrintToString(name));
    GameDir dir;
    PrepareStdioDoor(dir, {}, {.name = name});
    Session game(StdioOptions(dir, "@2024-03-15 10:20:00"));
    game.Start();
    ASSERT_TRUE(game.WaitForExit());
    EXPECT_EQ(game.exit_code(), 4);
    EXPECT_TRUE(game.screen().Contains("Sorry, the game cannot start just now."));
    EXPECT_THAT(game.errors(), HasSubstr("drop file DOOR.SYS: it names no caller"));
    EXPECT_THAT(dir.ReadFile("QUORR-DR.ERR"), HasSubstr("drop file DOOR.SYS: it names no caller"));
    for (const char* f : {"QUORR-DR.DAT", "QUORR-DR.LOG", "QUORR-DR.MSG"}) EXPECT_FALSE(dir.Exists(f)) << f;
  }
}

}  // namespace
}  // namespace qd::test
