// A sysop's local game ("LOCAL") on the terminal: start-up, title file, start
// menu, and leaving from the start menu.
#include <gmock/gmock.h>

#include "harness/harness.h"

namespace qd::test {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

// Title files of the test's own, so the check does not depend on the art
// shipped with the game. The last byte of a title file is never shown.
constexpr char kAnsiTitle[] = "\x1b[2J\x1b[1;33mHARNESS TITLE IN COLOUR\x1b[0m\r\n\x1a";
constexpr char kAsciiTitle[] = "HARNESS TITLE IN MONO\r\n\x1a";

// A game directory with both title files.
void PrepareLocalGame(GameDir& dir) {
  dir.WriteConfig();
  dir.WriteFile("QUORR-DR.ANS", kAnsiTitle);
  dir.WriteFile("QUORR-DR.ASC", kAsciiTitle);
}

// A local game in it, on a terminal of type `term`.
Options LocalOptions(const GameDir& dir, const char* term) {
  return {.dir = dir.path(), .args = {"LOCAL"}, .term = term, .faketime = "@2024-03-15 10:20:00"};
}

// On a colour terminal the start-up goes straight to the press-any-key line
// under the welcome screen.
TEST(LocalVisit, ColourConsoleReachesTheStartMenuAndQuits) {
  GameDir dir;
  PrepareLocalGame(dir);
  Session game(LocalOptions(dir, "xterm-256color"));
  game.Start();

  ASSERT_TRUE(game.WaitForText("* Press Any Key to continue *"));
  ASSERT_TRUE(game.WaitForQuiet());  // the whole screen is drawn
  const Screen& screen = game.screen();
  EXPECT_EQ(screen.Find("* Press Any Key to continue *"), (Position{23, 26}));
  struct Part {
    int col;
    int fg;
  };
  // "* " yellow, "Press " white, "Any Key " yellow, "to continue" white, " *" yellow.
  for (Part p : {Part{26, 14}, Part{28, 15}, Part{34, 14}, Part{42, 15}, Part{54, 14}}) {
    EXPECT_EQ(screen.At(23, p.col).fg, p.fg) << "column " << p.col;
  }
  EXPECT_TRUE(screen.Contains("Harness BBS"));
  EXPECT_FALSE(screen.Contains("[C]olour"));

  game.Send(" ");
  ASSERT_TRUE(game.WaitForText("HARNESS TITLE IN COLOUR"));
  ASSERT_TRUE(game.WaitForQuiet());
  EXPECT_EQ(screen.At(screen.Find("HARNESS TITLE")->row, 1).fg, 14);  // ESC[1;33m
  game.Send(" ");
  ASSERT_TRUE(game.WaitForText("Back To The BBS"));
  game.Send("4");
  ASSERT_TRUE(game.WaitForText("Leave the game without playing a hand?"));
  game.Send("y");
  ASSERT_TRUE(game.WaitForExit());
  EXPECT_EQ(game.exit_code(), 0);
  EXPECT_THAT(dir.ReadLines("QUORR-DR.LOG"),
              ElementsAre(std::string(58, '='), "IN: SAM SYSOP 10:20 03-15-2024 Local Color",
                          "OUT: 10:20 Quit Before Playing"));
}

// A terminal without colours makes the console monochrome, so the start-up
// asks how to draw; the answer picks the title file.
TEST(LocalVisit, MonochromeConsoleAsksForTheDisplayAndQuitsAtTheStartMenu) {
  struct Case {
    const char* answer;
    const char* title;
  };
  const Case cases[] = {{"c", "HARNESS TITLE IN COLOUR"}, {"M", "HARNESS TITLE IN MONO"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    GameDir dir;
    PrepareLocalGame(dir);
    Session game(LocalOptions(dir, "vt100"));
    game.Start();

    // The welcome screen names the BBS and its sysop from the configuration;
    // the status line shows the sysop, in capitals, as the player.
    ASSERT_TRUE(game.WaitForText("[C]olour"));
    ASSERT_TRUE(game.WaitForQuiet());  // the whole screen is drawn
    EXPECT_TRUE(game.screen().Contains("Harness BBS"));
    EXPECT_TRUE(game.screen().Contains("Sam Sysop"));
    EXPECT_THAT(game.screen().Row(25), HasSubstr("SAM SYSOP"));
    EXPECT_FALSE(game.screen().Contains("Press Any Key"));

    game.Send(c.answer);
    ASSERT_TRUE(game.WaitForText(c.title));
    game.Send(" ");  // ends the title's pause
    ASSERT_TRUE(game.WaitForText("Back To The BBS"));

    game.Send("4");
    ASSERT_TRUE(game.WaitForText("Leave the game without playing a hand?"));
    game.Send("y");
    ASSERT_TRUE(game.WaitForExit());
    EXPECT_EQ(game.exit_code(), 0);

    // The display mode is logged as it was before the question.
    EXPECT_THAT(dir.ReadLines("QUORR-DR.LOG"),
                ElementsAre(std::string(58, '='), "IN: SAM SYSOP 10:20 03-15-2024 Local Mono",
                            "OUT: 10:20 Quit Before Playing"));
    // Leaving before playing writes no bulletins.
    EXPECT_FALSE(dir.Exists("QDBULL.ASC"));
    EXPECT_FALSE(dir.Exists("QDBULL.ANS"));
  }
}

}  // namespace
}  // namespace qd::test
