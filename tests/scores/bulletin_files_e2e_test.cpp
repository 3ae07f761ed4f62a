// The bulletins as the BBS keeps them: a bulletin directory that is
// missing, a bulletin that is a symbolic link, a bulletin with its own mode,
// owner and group, a link planted where the door once put its temporary
// file, and temporary files left by killed doors.
#include <gmock/gmock.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "harness/harness.h"
#include "harness/start_menu.h"
#include "remote_e2e/stdio_door.h"

namespace qd::test {
namespace {

using testing::HasSubstr;
using testing::MatchesRegex;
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

}  // namespace
}  // namespace qd::test
