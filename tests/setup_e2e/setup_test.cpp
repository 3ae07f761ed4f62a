// The setup run as a sysop runs it: the real program under a pseudo-terminal,
// "SETUP" on its command line, keys typed at the form.
#include <gtest/gtest.h>

#include "harness/harness.h"

namespace qd {
namespace {

using namespace qd::test;

const char kField1Help[] = "Enter the name of your Bulletin Board System.";
const char kPortHelp[] = "Where the caller's connection is:";
const char kSavePrompt[] = "Save configuration file [Y]es / [N]o ?";

// Types a field's text and Enter, and waits until the next field's help shows.
void Field(Session& s, const std::string& text, const char* next_help) {
  s.Send(text + "\r");
  ASSERT_TRUE(s.WaitForText(next_help)) << text;
}

// Esc, then the answer once the prompt is there (Esc and a letter sent
// together would read as Alt and the letter).
void EscThen(Session& s, const std::string& answer) {
  s.SendKey(Key::Escape);
  ASSERT_TRUE(s.WaitForText(kSavePrompt));
  s.Send(answer);
}

// After "Y": the closing note, which stays until a key is pressed.
void SaveAndClose(Session& s) {
  EscThen(s, "y");
  ASSERT_TRUE(s.WaitForText("and may be edited with any word processer or text editor."));
  s.Send(" ");
  ASSERT_TRUE(s.WaitForExit());
  EXPECT_EQ(s.exit_code(), 0);
}

TEST(SetupRun, TypesANewConfigurationThatStartsTheGame) {
  GameDir dir;
  {
    Session s({.dir = dir.path(), .args = {"SETUP"}});
    s.Start();
    ASSERT_TRUE(s.WaitForText("Configuration File Not Found, Editing New File"));
    ASSERT_TRUE(s.WaitForText(kField1Help));
    Field(s, "Tarn-Vex BBS", "Enter the name of the System Operator.");
    Field(s, "Orrin Vasko", "Multi-Node Operation.");
    Field(s, "n", kPortHelp);
    Field(s, "0", "independent activity log");
    Field(s, "n", "[12] Synchronet DOOR.SYS   native, stdio: DROPFILE=%f NODE=%#");
    // The WWIV shortcut: its name, and its drop file in the next field.
    Field(s, "10", "Below is a list of Drop Files");
    EXPECT_EQ(s.screen().Text(5, 30, 15), "WWIV           ");
    EXPECT_EQ(s.screen().Text(5, 62, 12), "CHAIN.TXT   ");
    Field(s, "", "Enter the directory where the BBS writes the Callers Info File");
    Field(s, "/home/bbs/node1", "Enter the path and name of each bulletin as your BBS reads it;");
    Field(s, "/home/bbs/qd.asc", "Enter the path and name of each bulletin as your BBS reads it;");
    // The ANSI bulletin is prefilled up to the dot, selected, with the
    // cursor after it; End keeps it to add the extension.
    ASSERT_TRUE(s.WaitForScreen([](const Screen& sc) { return sc.Cursor() == Position{8, 45}; }, "cursor after the dot"));
    EXPECT_EQ(s.screen().Text(8, 32, 13), "/home/bbs/qd.");
    EXPECT_EQ(s.screen().At(8, 32).bg, 0);  // reversed: selected
    s.SendKey(Key::End);
    Field(s, "ans", "number of tries allowed each day");
    Field(s, "10", "Extra Days allowed per day");
    Field(s, "2", "Start Day for Play Ahead Feature");
    Field(s, "15", "50 Character Comment Line");
    s.Send("For the regulars");
    SaveAndClose(s);
  }
  const std::vector<std::string> want = {"0",         "N",    "Tarn-Vex BBS",     "Orrin Vasko",
                                         "CHAIN.TXT", "/home/bbs/node1/", "NOLOG", "/home/bbs/qd.asc",
                                         "/home/bbs/qd.ans", "WWIV", "For the regulars", "10", "2", "15"};
  EXPECT_EQ(dir.ReadLines("QUORR-DR.CFG"), want);
  EXPECT_EQ(dir.ReadFile("QUORR-DR.CFG").substr(0, 3), "0\r\n");
  // The game starts locally with what was typed.
  Session game({.dir = dir.path(), .args = {"LOCAL"}});
  game.Start();
  ASSERT_TRUE(game.WaitForText("Tarn-Vex BBS"));
  ASSERT_TRUE(game.WaitForText("Orrin Vasko"));
  // The sysop's name on the status line, which may be drawn a moment later.
  EXPECT_TRUE(game.WaitForScreen(
      [](const Screen& sc) { return sc.Row(25).find("ORRIN VASKO") != std::string::npos; }, "sysop on the status line"));
}

// The sysop starts typing while the notice of a new file still shows: the
// first field gets every key. A whole Linux path scrolls in its field and
// is saved whole, and typing over the suggested ANSI bulletin gives only
// what was typed.
TEST(SetupRun, NothingTypedIsLostAndLongPathsAreKeptWhole) {
  GameDir dir;
  const std::string ascii = "/srv/bbs/" + std::string(80, 'b') + "/qdraw.asc";
  const std::string ansi = "/srv/other/qdraw.ans";
  {
    Session s({.dir = dir.path(), .args = {"SETUP"}});
    s.Start();
    ASSERT_TRUE(s.WaitForText("Configuration File Not Found, Editing New File"));
    Field(s, "Tarn-Vex BBS", "Enter the name of the System Operator.");
    s.Send("\r\r\r\r\r\r");
    ASSERT_TRUE(s.WaitForText("Enter the directory where the BBS writes the Callers Info File"));
    Field(s, "", "Enter the path and name of each bulletin as your BBS reads it;");
    s.Send(ascii + "\r");
    ASSERT_TRUE(s.WaitForScreen([](const Screen& sc) { return sc.Cursor().row == 8; }, "the ANSI bulletin"));
    // Left, the field shows the path's start and a mark that more follows.
    EXPECT_EQ(s.screen().Text(7, 32, 40), "/srv/bbs/" + std::string(30, 'b') + "»");
    s.Send(ansi + "\r");
    ASSERT_TRUE(s.WaitForText("number of tries allowed each day"));
    SaveAndClose(s);
  }
  const std::vector<std::string> lines = dir.ReadLines("QUORR-DR.CFG");
  ASSERT_EQ(lines.size(), 14u);
  EXPECT_EQ(lines[2], "Tarn-Vex BBS");
  EXPECT_EQ(lines[7], ascii);
  EXPECT_EQ(lines[8], ansi);
}

TEST(SetupRun, AnEmptyFormSavedAtOnceWritesFourteenLines) {
  GameDir dir;
  Session s({.dir = dir.path(), .args = {"SETUP"}});
  s.Start();
  ASSERT_TRUE(s.WaitForText(kField1Help));
  SaveAndClose(s);
  const std::vector<std::string> lines = dir.ReadLines("QUORR-DR.CFG");
  ASSERT_EQ(lines.size(), 14u);
  EXPECT_EQ(lines[5], "/");
  EXPECT_EQ(lines[6], "NOLOG");
}

TEST(SetupRun, EscThenEscGoesBackToTheSameField) {
  GameDir dir;
  dir.WriteConfig();
  Session s({.dir = dir.path(), .args = {"SETUP"}});
  s.Start();
  ASSERT_TRUE(s.WaitForText(kField1Help));
  s.Send("\r\r\r");
  ASSERT_TRUE(s.WaitForText(kPortHelp));
  EscThen(s, "\x1b");
  ASSERT_TRUE(s.WaitForText("] Up   [↓] Down   [DEL] Delete   [ESC] Quit"));
  ASSERT_TRUE(s.WaitForText(kPortHelp));
  EXPECT_TRUE(s.WaitForScreen([](const Screen& sc) { return sc.Cursor() == Position{4, 38}; }, "cursor in the port"));
  // Still the port: what is typed now lands in line 1.
  s.Send("stdio");
  SaveAndClose(s);
  EXPECT_EQ(dir.ReadLines("QUORR-DR.CFG")[0], "STDIO");
}

TEST(SetupRun, EscThenNLeavesTheFileUntouched) {
  GameDir dir;
  dir.WriteConfig();
  const std::string before = dir.ReadFile("QUORR-DR.CFG");
  Session s({.dir = dir.path(), .args = {"SETUP"}});
  s.Start();
  ASSERT_TRUE(s.WaitForText(kField1Help));
  s.Send("Another BBS\r");
  ASSERT_TRUE(s.WaitForText("Enter the name of the System Operator."));
  EscThen(s, "n");
  ASSERT_TRUE(s.WaitForExit());
  EXPECT_EQ(s.exit_code(), 0);
  EXPECT_EQ(dir.ReadFile("QUORR-DR.CFG"), before);
}

TEST(SetupRun, TheFileNamedOnTheCommandLineIsWrittenAndReadByCONFIG) {
  GameDir dir;
  dir.WriteConfig();
  const std::string before = dir.ReadFile("QUORR-DR.CFG");
  {
    Session s({.dir = dir.path(), .args = {"SETUP", "node2.cfg"}});
    s.Start();
    ASSERT_TRUE(s.WaitForText("Configuration File Not Found, Editing New File"));
    ASSERT_TRUE(s.WaitForText(kField1Help));
    s.Send("Node Two BBS\r");
    ASSERT_TRUE(s.WaitForText("Enter the name of the System Operator."));
    s.Send("Sam Two\r");
    ASSERT_TRUE(s.WaitForText("Multi-Node Operation."));
    SaveAndClose(s);
  }
  // The name keeps its case; the door reads that file with CONFIG=.
  EXPECT_EQ(dir.ReadLines("node2.cfg").at(2), "Node Two BBS");
  EXPECT_EQ(dir.ReadFile("QUORR-DR.CFG"), before);
  Session game({.dir = dir.path(), .args = {"LOCAL", "config=node2.cfg"}});
  game.Start();
  ASSERT_TRUE(game.WaitForText("Node Two BBS"));
  EXPECT_TRUE(game.WaitForScreen(
      [](const Screen& sc) { return sc.Row(25).find("SAM TWO") != std::string::npos; }, "sysop on the status line"));
}

}  // namespace
}  // namespace qd
