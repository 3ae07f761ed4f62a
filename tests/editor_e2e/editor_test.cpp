// The player-record editor run as a sysop runs it: the real program under a
// pseudo-terminal, "EDIT" on its command line, a player file in the scratch
// directory.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "door_e2e/stdio_door.h"
#include "harness/harness.h"
#include "harness/start_menu.h"
#include "records/champion_record.h"
#include "records/player_record.h"

namespace qd {
namespace {

using namespace qd::test;

PlayerRecord Player(int i) {
  char name[24];
  std::snprintf(name, sizeof name, "PLAYER %02d", i);
  PlayerRecord r;
  r.name = name;
  r.score = MoneyFromUnits(100 * i);
  r.days_played = 4;
  r.hands_left = 0;
  r.hands_played = 40;
  r.last_played = "03-20-2026";
  r.day_map = std::string(16, 'O') + "XXXX" + std::string(11, 'O');
  return r;
}

std::string Players(int count) {
  std::string bytes;
  for (int i = 1; i <= count; ++i) bytes += EncodePlayerRecord(Player(i));
  return bytes;
}

std::string RecordAt(const std::string& file, int n) {
  return file.substr(static_cast<std::size_t>(n - 1) * kPlayerRecordLength, kPlayerRecordLength);
}

// Black on light grey, or reverse video where the console is monochrome.
bool Highlighted(const Cell& c) { return (c.fg == 0 && c.bg == 7) || (c.reverse && c.bg == 0); }

class EditRun : public ::testing::Test {
 protected:
  void Start(int players) {
    dir.WriteConfig();
    dir.WriteFile(kPlayerFile, Players(players));
    session.Start();
    ASSERT_TRUE(session.WaitForText("PLAYER 01"));
  }

  // Enter on the selected player, then waits for the name field's help.
  void OpenRecord() {
    session.SendKey(Key::Enter);
    ASSERT_TRUE(session.WaitForText("This is the name of the player. Be careful editing this."));
  }

  void EscThen(const std::string& answer) {
    session.SendKey(Key::Escape);
    ASSERT_TRUE(session.WaitForText("Save this record?"));
    session.Send(answer);
    ASSERT_TRUE(session.WaitForText("Choose a player with the arrow keys"));
    ASSERT_TRUE(session.WaitForQuiet());  // the list is drawn under its heading
  }

  void Quit() {
    session.SendKey(Key::Escape);
    ASSERT_TRUE(session.WaitForExit());
    EXPECT_EQ(session.exit_code(), 0);
  }

  GameDir dir;
  Session session{{.dir = dir.path(), .args = {"EDIT"}}};
};

TEST_F(EditRun, TwelveDownsScrollTheListUnderTheBar) {
  Start(25);
  for (int i = 0; i < 12; ++i) session.SendKey(Key::Down);
  ASSERT_TRUE(session.WaitForScreen([](const Screen& s) { return s.Text(17, 26, 9) == "PLAYER 13"; }, "record 13 on row 17"));
  EXPECT_TRUE(Highlighted(session.screen().At(17, 26)));
  EXPECT_FALSE(Highlighted(session.screen().At(16, 26)));
  EXPECT_EQ(session.screen().Text(8, 26, 9), "PLAYER 04");
  EXPECT_EQ(session.screen().Text(16, 26, 9), "PLAYER 12");
  Quit();
}

TEST_F(EditRun, ASavedRecordIsStoredInCapitalsWithoutLettersInItsNumbers) {
  Start(3);
  session.SendKey(Key::Down);
  OpenRecord();
  session.Send("jones    \r");
  ASSERT_TRUE(session.WaitForText("This is the total Monthly Score."));
  session.Send("x9y9z9");
  ASSERT_TRUE(session.WaitForScreen([](const Screen& s) { return s.Text(6, 34, 4) == "999 "; }, "999 in the score"));
  EXPECT_EQ(session.screen().Text(5, 34, 6), "JONES ");
  EscThen("\x1b");
  ASSERT_TRUE(session.WaitForScreen([](const Screen& s) { return s.Text(9, 26, 6) == "JONES "; }, "the new name in the list"));
  // The record read back by the editor: the form shows what was saved.
  session.SendKey(Key::Down);
  OpenRecord();
  EXPECT_EQ(session.screen().Text(5, 34, 6), "JONES ");
  EXPECT_EQ(session.screen().Text(6, 34, 4), "999 ");
  EscThen("a");
  Quit();
  const std::string file = dir.ReadFile(kPlayerFile);
  ASSERT_EQ(file.size(), 3 * kPlayerRecordLength);
  PlayerRecord want = Player(2);
  want.name = "JONES" + std::string(25, ' ');
  want.score = MoneyFromUnits(999);
  want.last_played = "03-20-2026";
  EXPECT_EQ(DecodePlayerRecord(RecordAt(file, 2)), DecodePlayerRecord(EncodePlayerRecord(want)));
  const std::string before = Players(3);
  EXPECT_EQ(RecordAt(file, 1), RecordAt(before, 1));
  EXPECT_EQ(RecordAt(file, 3), RecordAt(before, 3));
}

TEST_F(EditRun, EscThenALeavesTheRecordUnchanged) {
  Start(2);
  OpenRecord();
  session.Send("zz\r77");
  ASSERT_TRUE(session.WaitForScreen([](const Screen& s) { return s.Text(6, 34, 3) == "770"; }, "the typed score"));
  EscThen("a");
  EXPECT_EQ(session.screen().Text(8, 26, 9), "PLAYER 01");
  Quit();
  EXPECT_EQ(dir.ReadFile(kPlayerFile), Players(2));
}

// A local game up to its start menu, past the welcome screen's question
// (the display question where the console shows no colour) and the title.
void ToTheStartMenu(Session& game) {
  game.Start();
  ASSERT_TRUE(game.WaitForScreen(
      [](const Screen& s) { return s.Contains("Press Any Key to continue") || s.Contains("How shall we draw?"); },
      "the welcome screen's question"));
  game.Send(game.screen().Contains("How shall we draw?") ? "c" : " ");
  ASSERT_TRUE(game.WaitForText("Start Menu", Duration(20000)));
}

TEST(EditAndPlay, TheGameReadsTheSavedRecord) {
  GameDir dir;
  dir.WriteConfig();  // the sysop, Sam Sysop, plays locally
  {
    // A first local visit sets the game up and gives the sysop a record.
    Session game({.dir = dir.path(), .args = {"LOCAL"}});
    ToTheStartMenu(game);
  }
  {
    Session editor({.dir = dir.path(), .args = {"EDIT"}});
    editor.Start();
    ASSERT_TRUE(editor.WaitForText("SAM SYSOP"));
    editor.SendKey(Key::Enter);
    ASSERT_TRUE(editor.WaitForText("This is the name of the player."));
    editor.Send("\r12345");
    ASSERT_TRUE(editor.WaitForScreen([](const Screen& s) { return s.Text(6, 34, 5) == "12345"; }, "the new score"));
    editor.SendKey(Key::Escape);
    ASSERT_TRUE(editor.WaitForText("Save this record?"));
    editor.SendKey(Key::Escape);
    ASSERT_TRUE(editor.WaitForText("Choose a player with the arrow keys"));
    editor.SendKey(Key::Escape);
    ASSERT_TRUE(editor.WaitForExit());
  }
  Session game({.dir = dir.path(), .args = {"LOCAL"}});
  ToTheStartMenu(game);
  game.Send("1");
  ASSERT_TRUE(game.WaitForScreen([](const Screen& s) { return s.Row(8).find("Bank:") != std::string::npos; }, "the table"));
  EXPECT_NE(game.screen().Row(8).find("12,345"), std::string::npos) << game.screen().Dump();
}

TEST_F(EditRun, AnEmptyPlayerFileHasNoRecordsToEdit) {
  dir.WriteConfig();
  session.Start();
  ASSERT_TRUE(session.WaitForText("No Records To Edit..."));
  session.Send(" ");  // the message stays until a key is pressed
  ASSERT_TRUE(session.WaitForExit());
  EXPECT_EQ(session.exit_code(), 0);
}

// Joe Caller's visit on `faketime`'s day, up to the start menu; his
// hang-up ends it. The start of his day is saved at once, the rest at the
// hang-up.
void JoeVisits(const GameDir& dir, const std::string& faketime) {
  Session game(StdioOptions(dir, faketime));
  game.Start();
  ASSERT_NO_FATAL_FAILURE(PassWelcomeAndTitle(game.console()));
  game.HangUp();
  ASSERT_TRUE(game.WaitForExit());
}

// The form stays open on Joe's record while his visits play and save.
// Leaving it saves only what the sysop changed; nothing a visit wrote is
// undone.
TEST(EditWhileVisiting, SavingTheFormKeepsWhatTheVisitsWrote) {
  GameDir dir;
  PrepareStdioDoor(dir, {}, {});
  PlayerRecord joe = Player(1);
  joe.name = "JOE CALLER" + std::string(20, ' ');
  joe.score = MoneyFromUnits(503);
  dir.WriteFile(kPlayerFile, EncodePlayerRecord(joe));
  ChampionRecord march = FirstRunChampionRecord(Date{2026, 3, 1});
  march.last_day_seen = 20;
  dir.WriteFile(kChampionFile, EncodeChampionRecord(march));
  Session editor({.dir = dir.path(), .args = {"EDIT"}});
  editor.Start();
  ASSERT_TRUE(editor.WaitForText("JOE CALLER"));
  auto open_form = [&] {
    editor.SendKey(Key::Enter);
    ASSERT_TRUE(editor.WaitForText("This is the name of the player."));
  };
  auto save_form = [&] {
    editor.SendKey(Key::Escape);
    ASSERT_TRUE(editor.WaitForText("Save this record?"));
    editor.SendKey(Key::Escape);
    ASSERT_TRUE(editor.WaitForText("Choose a player with the arrow keys"));
    ASSERT_TRUE(editor.WaitForQuiet());
  };

  // 1. Joe's visit on the 21st; the sysop saves the form unchanged.
  ASSERT_NO_FATAL_FAILURE(open_form());
  ASSERT_NO_FATAL_FAILURE(JoeVisits(dir, "@2026-03-21 10:00:00"));
  const PlayerRecord visited = DecodePlayerRecord(dir.ReadFile(kPlayerFile));
  ASSERT_EQ(visited.last_played, "03-21-2026");
  ASSERT_EQ(visited.days_played, joe.days_played + 1);
  ASSERT_NO_FATAL_FAILURE(save_form());
  EXPECT_EQ(DecodePlayerRecord(dir.ReadFile(kPlayerFile)), visited);

  // 2. The sysop types a new score while Joe's visit of the 22nd plays.
  ASSERT_NO_FATAL_FAILURE(open_form());
  editor.Send("\r12345");
  ASSERT_TRUE(editor.WaitForScreen([](const Screen& s) { return s.Text(6, 34, 5) == "12345"; }, "the new score"));
  ASSERT_NO_FATAL_FAILURE(JoeVisits(dir, "@2026-03-22 10:00:00"));
  PlayerRecord want = DecodePlayerRecord(dir.ReadFile(kPlayerFile));
  ASSERT_EQ(want.last_played, "03-22-2026");
  ASSERT_NO_FATAL_FAILURE(save_form());
  want.score = MoneyFromUnits(12345);
  EXPECT_EQ(DecodePlayerRecord(dir.ReadFile(kPlayerFile)), want);
  editor.SendKey(Key::Escape);
  ASSERT_TRUE(editor.WaitForExit());
  EXPECT_EQ(editor.exit_code(), 0);
}

}  // namespace
}  // namespace qd
