#include "editor/data_editor.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "common/errors.h"
#include "common/files.h"
#include "editor/key_script.h"
#include "harness/fake_platform.h"

namespace qd {
namespace {

using test::KeyScript;
using test::OutOfKeys;

PlayerRecord Player(int i) {
  char name[24];
  std::snprintf(name, sizeof name, "PLAYER %02d", i);
  PlayerRecord r;
  r.name = name;
  r.name.resize(kPlayerNameWidth, ' ');
  r.score = MoneyFromUnits(100 * i);
  r.days_played = 2;
  r.hands_left = 10;
  r.last_played = "03-20-2026";
  r.day_map = std::string(19, 'O') + "XX" + std::string(10, 'O');
  return r;
}

void WritePlayers(int count) {
  RecordFile f(kPlayerFile, kPlayerRecordLength, Share::kNone);
  for (int i = 1; i <= count; ++i) f.Append(EncodePlayerRecord(Player(i)));
}

std::vector<PlayerRecord> ReadBack() {
  std::vector<PlayerRecord> out;
  RecordFile f(kPlayerFile, kPlayerRecordLength, Share::kNone);
  for (const std::string& bytes : f.ReadAllRecords()) out.push_back(DecodePlayerRecord(bytes));
  return out;
}

class DataEditor : public ::testing::Test {
 protected:
  DataEditor() { ThePlatform().keyboard = &keys; }

  // Runs the editor until the script runs out (or the program ends).
  bool RunUntilKeysRunOut() { return test::RunUntilKeysRunOut(RunDataEditor); }

  std::string Bar(int row) const { return p.Row(row).substr(24, 32); }

  test::ScratchDir dir;
  test::FakePlatform p;
  KeyScript keys;
};

TEST_F(DataEditor, AnEmptyOrMissingFileHasNoRecordsToEdit) {
  ASSERT_TRUE(RunUntilKeysRunOut());  // the message waits for the sysop
  EXPECT_EQ(p.Row(1).substr(0, 21), "No Records To Edit...");
  EXPECT_EQ(FileSize(kPlayerFile), 0);  // opening it created it empty
}

TEST_F(DataEditor, TheListScrollsUnderTheBar) {
  WritePlayers(25);
  keys.Named(NamedKey::kDown, 12);
  ASSERT_TRUE(RunUntilKeysRunOut());
  // Nine moves down the rows, then three scrolls: records 4 to 13 are shown.
  EXPECT_EQ(Bar(17), " PLAYER 13" + std::string(22, ' '));
  EXPECT_EQ(p.console.At(17, 25).attr, 0x70);
  EXPECT_EQ(p.Row(8).substr(25, 9), "PLAYER 04");
  EXPECT_EQ(p.Row(16).substr(25, 9), "PLAYER 12");
  EXPECT_EQ(p.console.At(16, 26).attr, 0x07);
}

TEST_F(DataEditor, UpScrollsBackAndStopsAtTheFirstRecord) {
  WritePlayers(25);
  keys.Named(NamedKey::kDown, 12).Named(NamedKey::kUp, 20);
  ASSERT_TRUE(RunUntilKeysRunOut());
  EXPECT_EQ(Bar(8), " PLAYER 01" + std::string(22, ' '));
  EXPECT_EQ(p.Row(17).substr(25, 9), "PLAYER 10");
}

TEST_F(DataEditor, DownStopsAtTheLastRecordOfAShortList) {
  WritePlayers(3);
  keys.Named(NamedKey::kDown, 5);
  ASSERT_TRUE(RunUntilKeysRunOut());
  EXPECT_EQ(Bar(10), " PLAYER 03" + std::string(22, ' '));
  EXPECT_EQ(p.Row(11).substr(24, 32), std::string(32, ' '));
}

TEST_F(DataEditor, SavingWritesOnlyTheEditedRecordAndStartsTheListAgain) {
  WritePlayers(3);
  const std::string before = ReadWholeFile(kPlayerFile, Share::kNone);
  // Record 2: a name typed in lower case, letters typed into the score.
  keys.Named(NamedKey::kDown).Enter();
  keys.Type("jones").Named(NamedKey::kCtrlEnd).Enter();
  keys.Type("x9y9z9").Named(NamedKey::kCtrlEnd).Esc();
  keys.Esc();
  ASSERT_TRUE(RunUntilKeysRunOut());
  const std::vector<PlayerRecord> after = ReadBack();
  ASSERT_EQ(after.size(), 3u);
  EXPECT_EQ(after[1].name, "JONES" + std::string(25, ' '));
  EXPECT_EQ(after[1].score, MoneyFromUnits(999));
  PlayerRecord expected = Player(2);
  expected.name = after[1].name;
  expected.score = after[1].score;
  EXPECT_EQ(after[1], expected);
  const std::string now = ReadWholeFile(kPlayerFile, Share::kNone);
  EXPECT_EQ(now.substr(0, kPlayerRecordLength), before.substr(0, kPlayerRecordLength));
  EXPECT_EQ(now.substr(2 * kPlayerRecordLength), before.substr(2 * kPlayerRecordLength));
  // Back in the list, with the new name and the bar on record 1.
  EXPECT_EQ(p.Row(9).substr(25, 5), "JONES");
  EXPECT_EQ(Bar(8), " PLAYER 01" + std::string(22, ' '));
}

// A close that has archived the month (its marker names it) shares the
// player file with the archive until it takes the file out of play: an
// edit is not written into it.
TEST_F(DataEditor, AnEditIsNotSavedIntoAFileWhoseMonthsCloseHasArchivedIt) {
  WritePlayers(2);
  const std::string before = ReadWholeFile(kPlayerFile, Share::kNone);
  ReplaceFile(kMaintenanceMarker, "3\r\n");
  // The keys run out while the message waits to be read.
  keys.Enter().Type("CHANGED").Named(NamedKey::kCtrlEnd).Esc().Esc();
  ASSERT_TRUE(RunUntilKeysRunOut());
  EXPECT_EQ(ReadWholeFile(kPlayerFile, Share::kNone), before);
  EXPECT_NE(p.Row(17).find("Not Saved: the record is no longer in the player file"), std::string::npos) << p.Row(17);
}

TEST_F(DataEditor, EscThenALeavesTheRecordUnchanged) {
  WritePlayers(2);
  const std::string before = ReadWholeFile(kPlayerFile, Share::kNone);
  keys.Enter().Type("CHANGED").Enter().Type("1").Esc().Type("x").Type("a");
  ASSERT_TRUE(RunUntilKeysRunOut());
  EXPECT_EQ(ReadWholeFile(kPlayerFile, Share::kNone), before);
  EXPECT_EQ(Bar(8), " PLAYER 01" + std::string(22, ' '));
}

TEST_F(DataEditor, TheFormShowsTheValuesAndTheHelpOfTheField) {
  WritePlayers(1);
  keys.Enter().Named(NamedKey::kUp);  // Up from the name goes round to the calendar
  ASSERT_TRUE(RunUntilKeysRunOut());
  EXPECT_EQ(p.Row(5).substr(33, 30), "PLAYER 01" + std::string(21, ' '));
  EXPECT_EQ(p.console.At(5, 34).attr, 0x0E);  // yellow on black once edited
  EXPECT_EQ(p.Row(6).substr(33, 4), "100 ");
  EXPECT_EQ(p.Row(14).substr(33, 10), "03-20-2026");
  // The calendar is being edited, black on light grey, with its help.
  EXPECT_EQ(p.Row(15).substr(33, 31), Player(1).day_map);
  EXPECT_EQ(p.console.At(15, 34).attr, 0x70);
  EXPECT_EQ(p.Row(20).substr(10, 57), "The X's and O's represent the days of the month, 1 to 31.");
  EXPECT_EQ(p.Row(22).substr(10, 53), "a players day then change the appropriate. X to an O.");
}

TEST_F(DataEditor, EscInTheListClearsTheScreenAndEndsTheProgram) {
  WritePlayers(2);
  keys.Esc();
  EXPECT_FALSE(RunUntilKeysRunOut());
  for (int row = 1; row <= 23; ++row) EXPECT_EQ(p.Row(row), std::string(80, ' ')) << row;
}

}  // namespace
}  // namespace qd
