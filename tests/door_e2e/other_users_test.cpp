// Another local user on the BBS's host (nobody, through setpriv) and the
// game's own files: each file the door makes is for the door's user and
// group alone, as far as the umask allows, so that no one else can read
// the players' records or hold a lock that keeps callers out; a file the
// door replaces keeps its mode; the bulletins, which the BBS shows, stay
// readable by all.
#include <gmock/gmock.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <string>
#include <vector>

#include "door_e2e/stdio_door.h"
#include "harness/harness.h"
#include "harness/start_menu.h"

namespace qd::test {
namespace {

using testing::HasSubstr;

mode_t ModeOf(const GameDir& dir, const std::string& name) {
  struct stat st {};
  EXPECT_EQ(lstat(dir.PathOf(name).c_str(), &st), 0) << name;
  return st.st_mode & 07777;
}

// The process's umask for the life of the object (the programs started
// meanwhile inherit it).
class Umask {
 public:
  explicit Umask(mode_t mask) : old_(umask(mask)) {}
  ~Umask() { umask(old_); }

 private:
  mode_t old_;
};

class OtherUsers : public testing::Test {
 protected:
  void SetUp() override {
    if (geteuid() != 0) GTEST_SKIP() << "another user (setpriv) needs root";
    Config config;
    config.multi_node = "Y";
    config.bbs_name = "Alpha BBS";
    config.hands_per_day = "1";
    config.extra_days = "0";
    config.ansi_bulletin = "missing/QDBULL.ANS";  // a line in QUORR-DR.ERR
    PrepareStdioDoor(dir_, config, {});
    dir_.WriteLines("LEAGUE.QD", {"#1", "Alpha BBS", "Al Sysop", "555-0101", "Alphaville", "telnet"});
    // Other users may pass through the game directory, as through a BBS's
    // tree that its callers' programs read.
    ASSERT_EQ(chmod(dir_.path().c_str(), 0711), 0);
  }

  // A caller's visit, under the usual umask, that leaves at the start menu.
  void VisitWithoutPlaying(const std::string& faketime) {
    Umask mask(022);
    Session game(StdioOptions(dir_, faketime));
    game.Start();
    ASSERT_NO_FATAL_FAILURE(PassWelcomeAndTitle(game.console()));
    ASSERT_NO_FATAL_FAILURE(LeaveWithoutPlaying(game.console()));
    ASSERT_TRUE(game.WaitForExit());
    ASSERT_EQ(game.exit_code(), 0);
  }

  // Runs `command` as nobody in the game directory: its exit status, its
  // standard error in `errors`.
  int AsNobody(std::vector<std::string> command, std::string* errors) {
    Session run(test::AsNobody(dir_.path(), std::move(command)));
    run.Start();
    EXPECT_TRUE(run.WaitForExit(Duration(3000))) << "still running: it holds what it took";
    *errors = run.errors();
    return run.exit_code();
  }

  GameDir dir_;
  std::map<std::string, mode_t> seen_;  // modes as each step left them
};

// Every file of the game a month's visits and a league run make, with the
// mode it gets under the umask in force (022 for the visits, 002 for the
// league run); a member list that was there keeps its mode.
TEST_F(OtherUsers, TheGamesFilesAreTheDoorsUserAndGroupsAlone) {
  dir_.WriteFile("WHOSWHO.DAT", "");
  ASSERT_EQ(chmod(dir_.PathOf("WHOSWHO.DAT").c_str(), 0604), 0);
  {
    // 1. A caller's visit: feedback, a hand, the score posted.
    Umask mask(022);
    Session game(StdioOptions(dir_, "@2024-03-15 10:20:00"));
    game.Start();
    Terminal& caller = game.console();
    ASSERT_NO_FATAL_FAILURE(PassWelcomeAndTitle(caller));
    seen_["QUORR-DR.NODE1.LOCK"] = ModeOf(dir_, "QUORR-DR.NODE1.LOCK");
    ASSERT_NO_FATAL_FAILURE(SendFeedback(caller, "Hello"));
    ASSERT_TRUE(caller.WaitForText(kStartMenuText));
    ASSERT_TRUE(caller.WaitForQuiet());
    ASSERT_NO_FATAL_FAILURE(DealOneHand(caller));
    caller.Send(" ");
    ASSERT_TRUE(caller.WaitForText("Game Finished."));
    caller.Send(" ");
    ASSERT_TRUE(caller.WaitForText("See the scores before"));
    ASSERT_TRUE(caller.WaitForQuiet());
    caller.Send("n");
    ASSERT_TRUE(game.WaitForExit());
    ASSERT_EQ(game.exit_code(), 0);
  }
  for (const char* f : {"QUORR-DR.DAT", "QUORR-DR.CHP", "QUORR-DR.LCK", "QUORR-DR.LOG", "QUORR-DR.ERR", "QUORR-DR.MSG",
                        "QD-1.DAT", "QDBULL.ASC"})
    seen_[f] = ModeOf(dir_, f);
  {
    // 2. The league run.
    Umask mask(002);
    Session run({.dir = dir_.path(), .args = {"IBBS"}, .faketime = "@2024-03-15 11:00:00"});
    run.Start();
    ASSERT_TRUE(run.WaitForExit());
    ASSERT_EQ(run.exit_code(), 0) << run.screen().Dump();
  }
  for (const char* f : {"MASTER.QD", "TIMESTMP.DAT", "WHOSWHO.DAT"}) seen_[f] = ModeOf(dir_, f);
  // 3. The first visit of April closes March.
  ASSERT_NO_FATAL_FAILURE(VisitWithoutPlaying("@2024-04-01 09:00:00"));
  for (const char* f : {"QUORR-DR.3", "MASTER.3", "IBBS.CHP"}) seen_[f] = ModeOf(dir_, f);

  const std::map<std::string, mode_t> expected = {
      {"QUORR-DR.NODE1.LOCK", 0640}, {"QUORR-DR.DAT", 0640}, {"QUORR-DR.CHP", 0640}, {"QUORR-DR.LCK", 0640},
      {"QUORR-DR.LOG", 0640},        {"QUORR-DR.ERR", 0640}, {"QUORR-DR.MSG", 0640}, {"QD-1.DAT", 0640},
      {"MASTER.QD", 0660},           {"TIMESTMP.DAT", 0660}, {"WHOSWHO.DAT", 0604}, {"QUORR-DR.3", 0640},
      {"MASTER.3", 0640},            {"IBBS.CHP", 0640},
      {"QDBULL.ASC", 0644},  // the BBS shows it
  };
  for (const auto& [file, mode] : expected) EXPECT_EQ(seen_[file], mode) << file << " is 0" << std::oct << seen_[file];
}

// Another user can open neither the lock file nor the player file, so can
// hold no lock on them: the next caller plays.
TEST_F(OtherUsers, NobodyCanHoldTheLockFileOrThePlayerFile) {
  ASSERT_NO_FATAL_FAILURE(VisitWithoutPlaying("@2024-03-15 10:20:00"));
  std::string errors;
  // A read lock over every byte of the lock file needs it open.
  EXPECT_NE(AsNobody({"/bin/sh", "-c", "exec 3<QUORR-DR.LCK"}, &errors), 0);
  EXPECT_THAT(errors, HasSubstr("Permission denied"));
  // A shared lock on the player file, held for half a minute.
  EXPECT_NE(AsNobody({"/usr/bin/flock", "--shared", "--nonblock", "QUORR-DR.DAT", "/bin/sleep", "30"}, &errors), 0);
  EXPECT_THAT(errors, HasSubstr("Permission denied"));

  Session game(StdioOptions(dir_, "@2024-03-15 10:30:00"));
  dir_.WriteLines("DOOR.SYS", DoorSys({.name = "Ann Other"}));
  game.Start();
  ASSERT_NO_FATAL_FAILURE(PassWelcomeAndTitle(game.console()));
  ASSERT_NO_FATAL_FAILURE(DealOneHand(game.console()));
  game.HangUp();
  ASSERT_TRUE(game.WaitForExit());
  EXPECT_EQ(game.exit_code(), 0);
  EXPECT_EQ(dir_.ReadFile("QUORR-DR.DAT").size(), 2 * kPlayerRecordLength);
  EXPECT_THAT(dir_.ReadLines("QUORR-DR.LOG").back(), HasSubstr("Carrier Dropped"));
}

}  // namespace
}  // namespace qd::test
