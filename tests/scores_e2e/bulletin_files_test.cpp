// The bulletins as the BBS keeps them: a bulletin directory that is
// missing, a bulletin that is a symbolic link, a bulletin with its own mode,
// owner and group, a link planted where the door once put its temporary
// file, links another user planted at the bulletins' names, and temporary
// files left by killed doors.
#include <gmock/gmock.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "door_e2e/stdio_door.h"
#include "harness/harness.h"
#include "harness/start_menu.h"

namespace qd::test {
namespace {

using testing::HasSubstr;
using testing::MatchesRegex;
using testing::Not;
namespace fs = std::filesystem;

struct stat StatOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(lstat(path.c_str(), &st), 0) << path;
  return st;
}

// The process id of a process that has ended.
pid_t EndedProcess() {
  pid_t child = fork();
  if (child == 0) _exit(0);
  waitpid(child, nullptr, 0);
  return child;
}

// A caller's visit up to the start menu; `before_keys` runs once the door
// runs (its process id known).
void VisitToTheStartMenu(Session& game, const std::function<void()>& before_keys = {}) {
  game.Start();
  if (before_keys) before_keys();
  ASSERT_NO_FATAL_FAILURE(PassWelcomeAndTitle(game.console()));
}

TEST(BulletinFiles, AMissingDirectoryIsLoggedAndTheVisitEndsAsItWould) {
  GameDir dir;
  PrepareStdioDoor(dir, {.ansi_bulletin = "nowhere/QDBULL.ANS"}, {});
  // Five minutes of silence pass in five seconds: the idle limit ends the
  // visit, which writes the bulletins.
  Session game(StdioOptions(dir, "@2024-03-15 10:20:00 x60"));
  ASSERT_NO_FATAL_FAILURE(VisitToTheStartMenu(game));
  ASSERT_TRUE(game.console().WaitForText("Closing the Harness Door", Duration(20000)));
  ASSERT_TRUE(game.WaitForExit());
  EXPECT_EQ(game.exit_code(), 0);
  EXPECT_FALSE(game.console().screen().Contains("Please notify SYSOP"));
  EXPECT_THAT(dir.ReadLines("QUORR-DR.LOG").back(), HasSubstr(" No-Input Time-Out"));
  EXPECT_THAT(dir.ReadLines("QUORR-DR.ERR"),
              testing::ElementsAre(MatchesRegex("Quorrel Draw ERROR 53 on 03-15-2024 at 10:2[0-9]:[0-9][0-9]: "
                                                "bulletin nowhere/QDBULL.ANS not written: nowhere/QDBULL.ANS: "
                                                "create a temporary file for: no such file or directory")));
  EXPECT_THAT(dir.ReadFile("QDBULL.ASC"), HasSubstr("- Quorrel Draw Score Card -"));
}

// The bulletins in bull/: the ANSI one a link to real/QDBULL.ANS, the
// plain one a file of its own.
class BulletinReplacement : public testing::Test {
 protected:
  void SetUp() override {
    PrepareStdioDoor(dir_, {.ascii_bulletin = "bull/QDBULL.ASC", .ansi_bulletin = "bull/QDBULL.ANS"}, {});
    fs::create_directories(dir_.PathOf("bull"));
    fs::create_directories(dir_.PathOf("real"));
    dir_.WriteFile("real/QDBULL.ANS", "yesterday's colour bulletin");
    fs::create_symlink("../real/QDBULL.ANS", dir_.PathOf("bull/QDBULL.ANS"));
    dir_.WriteFile("bull/QDBULL.ASC", "yesterday's plain bulletin");
    chmod(dir_.PathOf("real/QDBULL.ANS").c_str(), 0640);
    chmod(dir_.PathOf("bull/QDBULL.ASC").c_str(), 0604);
  }

  // The visit, ended by the caller's hang-up, which writes the bulletins.
  void Visit(const std::function<void()>& once_running = {}) {
    ASSERT_NO_FATAL_FAILURE(VisitToTheStartMenu(game_, once_running));
    game_.console().HangUp();
    ASSERT_TRUE(game_.WaitForExit());
    ASSERT_EQ(game_.exit_code(), 0);
  }

  GameDir dir_;
  Session game_{StdioOptions(dir_, "@2024-03-15 10:20:00")};
};

TEST_F(BulletinReplacement, LinksStayLinksModesStayAndPlantedLinksAreNotFollowed) {
  dir_.WriteFile("victim.txt", "precious");
  // Temporary files of doors killed while they wrote the plain bulletin.
  const std::string dead = std::to_string(EndedProcess());
  dir_.WriteFile("bull/QDBULL.ASC.~" + dead, "half a bulletin");
  dir_.WriteFile("bull/QDBULL.ASC.~" + dead + ".Zz9Yy8", "half a bulletin");
  ASSERT_NO_FATAL_FAILURE(Visit([&] {
    // A link planted under the name a door used to give its temporary file.
    fs::create_symlink(dir_.PathOf("victim.txt"), dir_.PathOf("bull/QDBULL.ASC.~" + std::to_string(game_.pid())));
  }));

  EXPECT_TRUE(S_ISLNK(StatOf(dir_.PathOf("bull/QDBULL.ANS")).st_mode)) << "the link was replaced by a file";
  EXPECT_THAT(dir_.ReadFile("real/QDBULL.ANS"), HasSubstr("- Quorrel Draw Score Card -"));
  EXPECT_EQ(StatOf(dir_.PathOf("real/QDBULL.ANS")).st_mode & 07777, 0640u);
  EXPECT_TRUE(S_ISREG(StatOf(dir_.PathOf("bull/QDBULL.ASC")).st_mode));
  EXPECT_THAT(dir_.ReadFile("bull/QDBULL.ASC"), HasSubstr("- Quorrel Draw Score Card -"));
  EXPECT_EQ(StatOf(dir_.PathOf("bull/QDBULL.ASC")).st_mode & 07777, 0604u);
  EXPECT_EQ(dir_.ReadFile("victim.txt"), "precious");
  EXPECT_FALSE(dir_.Exists("bull/QDBULL.ASC.~" + dead));
  EXPECT_FALSE(dir_.Exists("bull/QDBULL.ASC.~" + dead + ".Zz9Yy8"));
  // Nothing of the door's own is left beside the bulletins.
  for (const auto& entry : fs::directory_iterator(dir_.PathOf("bull"))) {
    const std::string name = entry.path().filename();
    EXPECT_TRUE(name == "QDBULL.ANS" || name == "QDBULL.ASC" || name == "QDBULL.ASC.~" + std::to_string(game_.pid()))
        << name;
  }
}

TEST_F(BulletinReplacement, OwnerAndGroupStay) {
  if (geteuid() != 0) GTEST_SKIP() << "giving the bulletins another owner needs root";
  const uid_t owner = 65534;
  const gid_t group = 100;
  for (const char* f : {"real/QDBULL.ANS", "bull/QDBULL.ASC"}) ASSERT_EQ(chown(dir_.PathOf(f).c_str(), owner, group), 0);
  ASSERT_NO_FATAL_FAILURE(Visit());
  for (const char* f : {"real/QDBULL.ANS", "bull/QDBULL.ASC"}) {
    EXPECT_THAT(dir_.ReadFile(f), HasSubstr("- Quorrel Draw Score Card -")) << f;
    EXPECT_EQ(StatOf(dir_.PathOf(f)).st_uid, owner) << f;
    EXPECT_EQ(StatOf(dir_.PathOf(f)).st_gid, group) << f;
  }
}

// Links at the bulletins' names, each in a directory of its own: the door
// writes through a link only when the link is its own user's (or root's)
// in a directory no other user may write. The test runs as root, the
// door's user; nobody is the other user.
TEST(BulletinFiles, LinksAnotherUserCouldHavePlantedAreNotFollowed) {
  if (geteuid() != 0) GTEST_SKIP() << "another user's links need root (setpriv)";
  struct Case {
    const char* bulletin;  // in its own directory
    mode_t directory_mode;
    bool planted_by_nobody;  // else made by the door's user
    const char* target;      // what the link points to
    bool followed;
  };
  const Case visits[][2] = {
      // A sticky directory every user may write, as /tmp is.
      {{"shared/QDBULL.ANS", 01777, true, "QUORR-DR.DAT", false},
       {"shared2/QDBULL.ASC", 01777, true, "root-only.txt", false}},
      {{"sysop-in-shared/QDBULL.ANS", 01777, false, "kept.ans", false},
       {"sysop/QDBULL.ASC", 0755, false, "kept.asc", true}},
  };
  for (const auto& visit : visits) {
    GameDir dir;
    SCOPED_TRACE(visit[0].bulletin);
    PrepareStdioDoor(dir, {.ascii_bulletin = visit[1].bulletin, .ansi_bulletin = visit[0].bulletin}, {});
    // Other users may pass through the game directory to the bulletins.
    ASSERT_EQ(chmod(dir.path().c_str(), 0711), 0);
    dir.WriteFile("root-only.txt", "root's own");
    ASSERT_EQ(chmod(dir.PathOf("root-only.txt").c_str(), 0600), 0);
    for (const Case& c : visit) {
      const std::string where = fs::path(c.bulletin).parent_path();
      fs::create_directories(dir.PathOf(where));
      ASSERT_EQ(chmod(dir.PathOf(where).c_str(), c.directory_mode), 0);
      if (std::string(c.target) != "QUORR-DR.DAT" && std::string(c.target) != "root-only.txt")
        dir.WriteFile(c.target, "yesterday's bulletin");
      if (!c.planted_by_nobody) {
        fs::create_symlink(dir.PathOf(c.target), dir.PathOf(c.bulletin));
        continue;
      }
      Session ln(AsNobody(dir.path(), {"/bin/ln", "-s", dir.PathOf(c.target), c.bulletin}));
      ln.Start();
      ASSERT_TRUE(ln.WaitForExit());
      ASSERT_EQ(ln.exit_code(), 0) << ln.errors();
    }
    Session game(StdioOptions(dir, "@2024-03-15 10:20:00"));
    ASSERT_NO_FATAL_FAILURE(VisitToTheStartMenu(game));
    game.console().HangUp();
    ASSERT_TRUE(game.WaitForExit());
    EXPECT_EQ(game.exit_code(), 0);
    EXPECT_THAT(dir.ReadLines("QUORR-DR.LOG").back(), HasSubstr(" Carrier Dropped"));

    // The player file holds the caller's record and nothing else.
    const std::string players = dir.ReadFile("QUORR-DR.DAT");
    ASSERT_EQ(players.size(), kPlayerRecordLength);
    EXPECT_THAT(DecodePlayerRecord(players).name, testing::StartsWith("JOE CALLER"));
    EXPECT_EQ(dir.ReadFile("root-only.txt"), "root's own");
    EXPECT_EQ(StatOf(dir.PathOf("root-only.txt")).st_mode & 07777, 0600u);
    const std::vector<std::string> errors = dir.Exists("QUORR-DR.ERR") ? dir.ReadLines("QUORR-DR.ERR")
                                                                        : std::vector<std::string>{};
    for (const Case& c : visit) {
      SCOPED_TRACE(c.bulletin);
      EXPECT_TRUE(S_ISLNK(StatOf(dir.PathOf(c.bulletin)).st_mode)) << "the link is still there";
      const std::string target = dir.ReadFile(c.target);
      const bool refused_in_log = std::any_of(errors.begin(), errors.end(), [&](const std::string& line) {
        return line.find(std::string("bulletin ") + c.bulletin + " not written: ") != std::string::npos &&
               line.find("symbolic link") != std::string::npos;
      });
      if (c.followed) {
        EXPECT_THAT(target, HasSubstr("- Quorrel Draw Score Card -"));
        EXPECT_FALSE(refused_in_log);
      } else {
        EXPECT_THAT(target, Not(HasSubstr("Score Card")));
        EXPECT_TRUE(refused_in_log) << testing::PrintToString(errors);
      }
    }
  }
}

}  // namespace
}  // namespace qd::test
