#include "scores/end_visit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "common/file_system.h"
#include "door/activity_log.h"
#include "door/line_control.h"
#include "door/terminal.h"
#include "scores_fixture.h"

namespace qd::test {
namespace {

class EndVisitTest : public ScoresTest {
 protected:
  EndVisitTest() {
    TheDoorConfig().ansi_bulletin = "QDBULL.ANS";
    TheDoorConfig().ascii_bulletin = "QDBULL.ASC";
  }
  // A player who has won since the record was last written, the previous
  // visit's bulletins, and something on the screen.
  void SetUpVisit() {
    std::filesystem::remove(kPlayerFile);
    WritePlayers(kPlayerFile, {{"Ada Lovelace", 500}});
    WriteChampion(FirstRunChampionRecord(Date{2026, 3, 1}));
    LoadCurrent(1, {"Ada Lovelace", 900});
    WriteBytes("QDBULL.ANS", "old");
    WriteBytes("QDBULL.ASC", "old");
    PrintAt("marker", 10, 1, 7, 0);
  }
};

TEST_F(EndVisitTest, UpdatesOnlyForTheReasonsThatAskForIt) {
  struct Case {
    int reason;
    bool updates;
    bool clears;
  };
  const Case cases[] = {
      {kAlreadyPlayedToday, false, true}, {kQuitBeforePlaying, false, true}, {kNormalExit, true, true},
      {kNoneAnsiAborted, false, true},    {kNoToTimeAdjustment, false, true}, {kNoInputTimeOut, true, true},
      {kCarrierDropped, true, false},     {kTimeLimitExceeded, true, true},  {kForcedOffBySysop, true, true},
      {kInGameOnAnotherNode, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    SetUpVisit();
    SetLineOpen(true);
    line_.closed = false;
    EXPECT_EQ(Run([&] { EndVisit(c.reason); }), Outcome::kEnded);
    EXPECT_EQ(ReadPlayers(kPlayerFile)[0].score, MoneyFromUnits(c.updates ? 900 : 500));
    EXPECT_EQ(FileBytes("QDBULL.ANS") == "old", !c.updates);
    EXPECT_EQ(FileBytes("QDBULL.ASC") == "old", !c.updates);
    EXPECT_EQ(ColumnOf(1, "Updating Records & Bulletins....."), c.updates ? 1 : 0);
    EXPECT_EQ(ColumnOf(10, "marker"), c.clears ? 0 : 1);
    EXPECT_EQ(Trimmed(3), "Closing the Harbourside Door and Returning to The Quiet Harbour BBS...");
    EXPECT_EQ(Trimmed(5), "Please Wait...");
    const std::vector<std::string> log = ReadLines("QUORR-DR.LOG", Share::kNone);
    EXPECT_EQ(log.back(), "OUT: 12:00 " + ExitReasonText(c.reason));
    EXPECT_TRUE(line_.closed);
  }
}

TEST_F(EndVisitTest, BulletinsShowTheChampionThisVisitsSaveMade) {
  SetUpVisit();
  EXPECT_EQ(Run([] { EndVisit(kNormalExit); }), Outcome::kEnded);
  const std::vector<std::string> bulletin = ReadLines("QDBULL.ASC", Share::kNone);
  ASSERT_GE(bulletin.size(), 6u);
  EXPECT_EQ(bulletin[3], std::string(19, ' ') + "All Time Champion is Ada Lovelace with 900");
  EXPECT_EQ(bulletin[10].substr(0, 27), "   1. Ada Lovelace         ");
}

// Counts the writes into the file of one name.
class WriteCounter : public FileSystem {
 public:
  explicit WriteCounter(std::string name) : name_(std::move(name)) { SetFileSystem(this); }
  ~WriteCounter() override { SetFileSystem(nullptr); }
  long PWrite(int fd, const char* data, std::size_t n, std::int64_t offset) override {
    if (Names(fd)) ++writes;
    return FileSystem::PWrite(fd, data, n, offset);
  }
  long Write(int fd, const char* data, std::size_t n) override {
    if (Names(fd)) ++writes;
    return FileSystem::Write(fd, data, n);
  }
  int writes = 0;

 private:
  bool Names(int fd) const {
    std::error_code error;
    return std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(fd), error).filename() == name_;
  }
  std::string name_;
};

// A caller lost in the middle of a step's output: the step goes no further
// and unwinds, the player file it held alone closed with it; where the
// visit runs, the caller's record is then saved once and the log's record
// written once, for the lost carrier.
TEST_F(EndVisitTest, ACallerLostDuringAPrintEndsTheVisitOnceWhereItRuns) {
  SetUpVisit();
  SetLineOpen(true);
  TheDoorConfig().multi_node = true;  // the closing procedure shares the files with other nodes
  const WriteCounter player_file(kPlayerFile);
  std::vector<int> closings;
  bool step_unwound = false;
  TheDoorHooks().end_visit = [&](int reason) {
    closings.push_back(reason);
    EXPECT_TRUE(step_unwound) << "the closing procedure runs inside the step";
    EndVisit(reason);
  };
  struct Unwinding {
    bool* unwound;
    ~Unwinding() { *unwound = true; }
  };
  bool printed_past_the_loss = false;

  EXPECT_EQ(Run([&] {
              const Unwinding step{&step_unwound};
              const RecordFile held(kPlayerFile, kPlayerRecordLength, Share::kExclusive);
              line_.carrier_lost = true;
              PrintAt("lost", 12, 1, 7, 0);
              printed_past_the_loss = true;
            }),
            Outcome::kEnded);

  EXPECT_FALSE(printed_past_the_loss);
  EXPECT_EQ(closings, std::vector<int>{kCarrierDropped});
  EXPECT_EQ(player_file.writes, 1);
  EXPECT_EQ(ReadPlayers(kPlayerFile)[0].score, MoneyFromUnits(900));
  EXPECT_NE(FileBytes("QDBULL.ASC"), "old");
  const std::vector<std::string> log = ReadLines("QUORR-DR.LOG", Share::kNone);
  EXPECT_EQ(std::count_if(log.begin(), log.end(), [](const std::string& l) { return l.starts_with("OUT:"); }), 1);
  EXPECT_EQ(log.back(), "OUT: 12:00 Carrier Dropped");
  // The carrier-lost screen stays on the local screen under the closing lines.
  EXPECT_NE(ColumnOf(11, "The caller's line has dropped."), 0);
  EXPECT_EQ(Trimmed(3), "Closing the Harbourside Door and Returning to The Quiet Harbour BBS...");
  EXPECT_TRUE(TheWriterState().local_only);
  EXPECT_TRUE(line_.closed);
}

// The closing procedure's own output finds the caller gone: it is left
// where it stands, and the visit ends again, as a lost carrier, from where
// the visit runs, never inside the first one.
TEST_F(EndVisitTest, ACallerLostDuringTheClosingProcedureEndsItAgainAfterIt) {
  SetUpVisit();
  SetLineOpen(true);
  std::vector<int> closings;
  int depth = 0;
  TheDoorHooks().end_visit = [&](int reason) {
    closings.push_back(reason);
    EXPECT_EQ(depth, 0) << "a closing procedure inside another";
    ++depth;
    line_.carrier_lost = true;
    try {
      EndVisit(reason);
    } catch (...) {
      --depth;
      throw;
    }
  };

  EXPECT_EQ(Run([] { EndVisitFromDoor(kNormalExit); }), Outcome::kEnded);

  EXPECT_EQ(closings, (std::vector<int>{kNormalExit, kCarrierDropped}));
  EXPECT_EQ(ReadPlayers(kPlayerFile)[0].score, MoneyFromUnits(900));
  const std::vector<std::string> log = ReadLines("QUORR-DR.LOG", Share::kNone);
  EXPECT_EQ(std::count_if(log.begin(), log.end(), [](const std::string& l) { return l.starts_with("OUT:"); }), 1);
  EXPECT_EQ(log.back(), "OUT: 12:00 Carrier Dropped");
  EXPECT_NE(ColumnOf(11, "The caller's line has dropped."), 0);
}

}  // namespace
}  // namespace qd::test
