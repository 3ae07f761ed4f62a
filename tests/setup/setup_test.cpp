#include "setup/setup.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "common/errors.h"
#include "common/files.h"
#include "door/config.h"
#include "editor/key_script.h"
#include "harness/fake_platform.h"

namespace qd {
namespace {

using test::KeyScript;
using test::OutOfKeys;

const std::string kLongComment(60, 'c');

const std::vector<std::string> kExisting = {
    "STDIO", "N", "Harbour BBS", "Sam Sysop", "DOOR.SYS", "/bbs/node1/", "LOG", "/bbs/QD.ASC", "/bbs/QD.ANS",
    "Synchronet", kLongComment, "40", "2", "15"};

class Setup : public ::testing::Test {
 protected:
  // Keys are held back for the first 3 seconds: the pause of a new file
  // would otherwise swallow them.
  Setup() : keys(&p.clock, p.clock.Monotonic() + 3) {
    ThePlatform().keyboard = &keys;
  }

  void WriteExisting(const std::string& name = "QUORR-DR.CFG") {
    std::string bytes;
    for (const std::string& line : kExisting) bytes += line + "\r\n";
    ReplaceFile(name, bytes);
  }

  // Runs the setup until the script runs out (true) or the program ends.
  // After saving, the script runs out in the closing note's wait for a key.
  bool RunUntilKeysRunOut() { return test::RunUntilKeysRunOut(RunSetup); }

  std::string Text(int row, int col, int length) const {
    return p.Row(row).substr(static_cast<std::size_t>(col - 1), static_cast<std::size_t>(length));
  }

  test::ScratchDir dir;
  test::FakePlatform p;
  KeyScript keys;
};

TEST_F(Setup, SavingAtOnceKeepsAnExistingFileAndShowsTheClosingNote) {
  WriteExisting();
  keys.Esc().Type("y");
  ASSERT_TRUE(RunUntilKeysRunOut());  // the note waits for the sysop
  EXPECT_EQ(ReadLines("QUORR-DR.CFG", Share::kNone), kExisting);
  EXPECT_EQ(Text(2, 1, 30), "    NOTE! NOTE! NOTE! NOTE! NO");
  EXPECT_EQ(Text(8, 1, 55), "       for each node, or rename it and run setup again.");
  EXPECT_EQ(Text(9, 1, 6), "  ===-");
}

TEST_F(Setup, TheFormShowsTheFileAndALongValueRunsOnBeyondItsField) {
  WriteExisting();
  ASSERT_TRUE(RunUntilKeysRunOut());
  EXPECT_EQ(Text(2, 21, 40), "Harbour BBS" + std::string(29, ' '));
  EXPECT_EQ(p.console.At(3, 21).attr, 0x50);  // black on magenta
  EXPECT_EQ(Text(4, 38, 16), "STDIO" + std::string(11, ' '));
  EXPECT_EQ(Text(4, 70, 1), "Y");
  EXPECT_EQ(Text(11, 22, 50), std::string(49, 'c') + "\xAF");
  // Field 1 is being edited, with its help.
  EXPECT_EQ(p.console.At(2, 21).attr, 0x70);
  EXPECT_EQ(Text(16, 19, 45), "Enter the name of your Bulletin Board System.");
}

TEST_F(Setup, ALongValueIsKeptWhenItsFieldIsLeftAndEditedWhenItIsChanged) {
  WriteExisting();
  keys.Named(NamedKey::kUp).Type("X").Named(NamedKey::kEnd).Type("Z").Esc().Type("Y");  // Up: field 14, the comment
  ASSERT_TRUE(RunUntilKeysRunOut());
  std::vector<std::string> want = kExisting;
  want[10] = "X" + std::string(58, 'c') + "Z";
  EXPECT_EQ(ReadLines("QUORR-DR.CFG", Share::kNone), want);
}

TEST_F(Setup, EscThenEscGoesBackToTheSameField) {
  WriteExisting();
  keys.Enter(3).Esc().Esc();
  ASSERT_TRUE(RunUntilKeysRunOut());
  EXPECT_EQ(Text(13, 18, 45), "[\x18] Up   [\x19] Down   [DEL] Delete   [ESC] Quit");
  EXPECT_EQ(Text(15, 8, 20), "Where the caller's c");
  EXPECT_EQ(p.console.At(4, 38).attr, 0x70);  // field 4, the port, edited again
  EXPECT_EQ(p.console.Row(), 4);
  EXPECT_EQ(p.console.Col(), 38);
}

TEST_F(Setup, EscThenNEndsWithoutTouchingTheFile) {
  WriteExisting();
  const std::string before = ReadWholeFile("QUORR-DR.CFG", Share::kNone);
  keys.Type("Changed BBS").Esc().Type("q").Type("n");
  EXPECT_FALSE(RunUntilKeysRunOut());
  EXPECT_EQ(ReadWholeFile("QUORR-DR.CFG", Share::kNone), before);
  EXPECT_EQ(p.Row(13), std::string(80, ' '));
}

// A Linux path longer than its field scrolls in it and is saved whole.
TEST_F(Setup, AHundredCharacterPathTypedWholeIsSavedWhole) {
  WriteExisting();
  const std::string path = "/srv/bbs/" + std::string(80, 'd') + "/node1/bull.asc";
  ASSERT_GE(path.size(), 100u);
  keys.Enter(8).Named(NamedKey::kCtrlEnd).Type(path).Esc().Type("Y");  // field 9, the ASCII bulletin
  ASSERT_TRUE(RunUntilKeysRunOut());
  EXPECT_EQ(ReadLines("QUORR-DR.CFG", Share::kNone).at(7), path);
}

// The ANSI bulletin suggested from the ASCII one is selected: typing gives
// only what is typed, End keeps the suggestion to add to, Enter takes it.
TEST_F(Setup, TheSuggestedAnsiBulletinIsReplacedByTypingAndKeptByEnd) {
  struct Case {
    const char* what;
    std::function<void(KeyScript&)> type;
    std::string saved;
  } cases[] = {
      {"typing over", [](KeyScript& k) { k.Type("/srv/bbs/qdraw.ans"); }, "/srv/bbs/qdraw.ans"},
      {"End, then typing", [](KeyScript& k) { k.Named(NamedKey::kEnd).Type("ans"); }, "/bbs/qd.ans"},
      {"Enter at once", [](KeyScript&) {}, "/bbs/qd."},
      {"Backspace clears", [](KeyScript& k) { k.Type("\b").Named(NamedKey::kHome).Type("/x/q.ans"); }, "/x/q.ans"},
  };
  for (const Case& c : cases) {
    KeyScript script(&p.clock, p.clock.Monotonic() + 3);
    ThePlatform().keyboard = &script;
    script.Enter(8).Type("/bbs/qd.asc").Enter();
    c.type(script);
    script.Enter().Esc().Type("Y");
    ASSERT_TRUE(test::RunUntilKeysRunOut(RunSetup)) << c.what;
    EXPECT_EQ(ReadLines("QUORR-DR.CFG", Share::kNone).at(8), c.saved) << c.what;
    DeleteFile("QUORR-DR.CFG");
  }
  ThePlatform().keyboard = &keys;
}

// Keys typed while the notice of a new file shows are the first keys of
// the first field: none is lost.
TEST_F(Setup, KeysTypedDuringTheNewFileNoticeArrive) {
  KeyScript at_once;  // not held back: typed as the notice shows
  ThePlatform().keyboard = &at_once;
  at_once.Type("Tarn-Vex BBS").Esc().Type("Y");
  ASSERT_TRUE(test::RunUntilKeysRunOut(RunSetup));
  EXPECT_EQ(ReadLines("QUORR-DR.CFG", Share::kNone).at(2), "Tarn-Vex BBS");
  ThePlatform().keyboard = &keys;
}

TEST_F(Setup, ANewFileNamedOnTheCommandLineIsTypedFromAnEmptyForm) {
  TheDoorConfig().config_file = "NODE2.CFG";
  keys.Type("Tarn-Vex BBS").Enter();
  keys.Type("Orrin Vasko").Enter();
  keys.Type("y").Enter();
  keys.Type("stdio").Enter();
  keys.Type("n").Enter();
  keys.Type("10").Enter();
  keys.Enter();  // the drop file, filled in by the shortcut
  keys.Type("/home/bbs/node2").Enter();
  keys.Type("/home/bbs/qd.asc").Enter();
  keys.Named(NamedKey::kEnd).Type("ans").Enter();  // after the prefilled "/home/bbs/qd."
  keys.Type("40").Enter().Type("2").Enter().Type("15").Enter();
  keys.Type("For the regulars").Esc().Type("Y");
  ASSERT_TRUE(RunUntilKeysRunOut());
  EXPECT_FALSE(FileExists("QUORR-DR.CFG"));
  EXPECT_EQ(ReadLines("NODE2.CFG", Share::kNone),
            (std::vector<std::string>{"STDIO", "Y", "Tarn-Vex BBS", "Orrin Vasko", "CHAIN.TXT", "/home/bbs/node2/",
                                      "NOLOG", "/home/bbs/qd.asc", "/home/bbs/qd.ans", "WWIV", "For the regulars", "40",
                                      "2", "15"}));
  EXPECT_EQ(ReadWholeFile("NODE2.CFG", Share::kNone).substr(0, 7), "STDIO\r\n");
}

TEST_F(Setup, TheShortcutShowsItsValuesOnTheFormAtOnce) {
  keys.Enter(5).Type("10").Enter();
  ASSERT_TRUE(RunUntilKeysRunOut());
  EXPECT_EQ(Text(5, 30, 15), "WWIV" + std::string(11, ' '));
  EXPECT_EQ(Text(5, 62, 12), "CHAIN.TXT   ");
  EXPECT_EQ(p.console.At(5, 30).attr, 0x50);
}

TEST_F(Setup, AFileOfFewerThanFourteenLinesIsAnError) {
  ReplaceFile("QUORR-DR.CFG", "1\r\nN\r\n");
  try {
    RunSetup();
    FAIL() << "the setup went on";
  } catch (const RunTimeError& e) {
    EXPECT_EQ(e.number(), kInputPastEnd);
  }
}

}  // namespace
}  // namespace qd
