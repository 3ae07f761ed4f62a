// The installation as a sysop makes it: the build installed under a staging
// directory (as "make install DESTDIR=..." does), a game directory laid out
// with the installed program's INSTALL word, and a caller on standard
// input/output playing there with the installed program.
#include <gmock/gmock.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "door_e2e/stdio_door.h"
#include "harness/harness.h"
#include "harness/start_menu.h"

namespace qd::test {
namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;
using testing::Not;

class StagingDir {
 public:
  StagingDir() {
    char name[] = "/tmp/qd-install-XXXXXX";
    path_ = mkdtemp(name);
  }
  ~StagingDir() { fs::remove_all(path_); }
  const fs::path& path() const { return path_; }

  // Installs the build here under `prefix`, as "make install DESTDIR=...
  // PREFIX=..." does; returns where that prefix lies, or "" when the
  // installation failed.
  fs::path Install(const std::string& prefix) const {
    const std::string command = "DESTDIR='" + path_.string() + "' cmake --install '" +
                                fs::path(QD_GAME_DIR).parent_path().string() + "' --prefix " + prefix + " >/dev/null";
    return std::system(command.c_str()) == 0 ? path_ / prefix.substr(1) : fs::path();
  }

 private:
  fs::path path_;
};

// What a shell command prints on standard output.
std::string OutputOf(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  char buffer[4096];
  for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  pclose(pipe);
  return out;
}

// The installed program is stripped, the installed manual page names the
// paths of this installation, and the copyright file is in the package's
// documentation folder.
TEST(Installation, TheProgramIsStrippedAndTheManualPageNamesTheInstalledPaths) {
  StagingDir staging;
  const fs::path prefix = staging.Install("/opt/qd-test");
  ASSERT_FALSE(prefix.empty());

  const fs::path program = prefix / "bin/quorrel-draw";
  ASSERT_TRUE(fs::exists(program));
  const std::string sections = OutputOf("readelf -S -W '" + program.string() + "'");
  ASSERT_THAT(sections, HasSubstr(".text"));
  EXPECT_THAT(sections, Not(HasSubstr(".symtab")));
  EXPECT_THAT(sections, Not(HasSubstr(".debug_")));
  EXPECT_LT(fs::file_size(program), fs::file_size(fs::path(QD_GAME_DIR) / "quorrel-draw"));

  const std::string page = OutputOf("gzip -dc '" + (prefix / "share/man/man6/quorrel-draw.6.gz").string() + "'");
  ASSERT_THAT(page, HasSubstr(".SH INSTALLING"));
  for (const char* path : {".IR /opt/qd-test/bin ,", ".I /opt/qd-test/share/man/man6",
                           ".IR /opt/qd-test/share/quorrel-draw/game .", ".I /opt/qd-test/share/doc/quorrel-draw"})
    EXPECT_THAT(page, HasSubstr(path));
  EXPECT_THAT(page, Not(HasSubstr("PREFIX")));
  EXPECT_THAT(page, Not(HasSubstr("@QD_")));

  const fs::path copyright = prefix / "share/doc/quorrel-draw/copyright";
  ASSERT_TRUE(fs::exists(copyright));
  std::ifstream in(copyright);
  std::string format;
  std::getline(in, format);
  EXPECT_EQ(format, "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/");
}

TEST(Installation, AGameDirectoryLaidOutFromTheInstalledTemplatePlays) {
  StagingDir staging;
  const fs::path prefix = staging.Install("/usr/local");
  ASSERT_FALSE(prefix.empty());
  const fs::path program = prefix / "bin/quorrel-draw";
  ASSERT_TRUE(fs::exists(program));
  EXPECT_TRUE(fs::exists(prefix / "share/man/man6/quorrel-draw.6.gz"));
  // The template is the built game directory without the program.
  const fs::path templ = prefix / "share/quorrel-draw/game";
  for (const fs::directory_entry& e : fs::directory_iterator(QD_GAME_DIR)) {
    const std::string name = e.path().filename().string();
    EXPECT_EQ(fs::exists(templ / name), name != "quorrel-draw") << name;
  }

  GameDir dir;
  for (const std::string& name : dir.Files()) dir.Remove(name);
  {
    Session lay_out({.dir = dir.path(), .args = {"install", dir.path()}, .program = program.string()});
    lay_out.Start();
    ASSERT_TRUE(lay_out.WaitForExit());
    EXPECT_EQ(lay_out.exit_code(), 0);
    EXPECT_TRUE(lay_out.WaitForText("Next: cd "));
  }
  for (const char* name : {"QUORR-DR.SLB", "QUORR-DR.HPS", "QUORR-DR.ANS", "QUORR-DR.ASC", "QUORR-DR.CFG.sample"})
    EXPECT_TRUE(dir.Exists(name)) << name;

  PrepareStdioDoor(dir, {}, {});
  Options options = StdioOptions(dir, "@2024-03-15 10:20:00");
  options.program = program.string();
  Session game(options);
  game.Start();
  ASSERT_NO_FATAL_FAILURE(PassWelcomeAndTitle(game.console()));
  ASSERT_NO_FATAL_FAILURE(LeaveWithoutPlaying(game.console()));
  ASSERT_TRUE(game.WaitForExit());
  EXPECT_EQ(game.exit_code(), 0);
  EXPECT_THAT(dir.ReadFile("QUORR-DR.LOG"), HasSubstr("OUT: 10:20 Quit Before Playing"));
}

// INSTALL ... OWNER= hands the game directory to the BBS's user, who then
// plays there; the files the door makes are that user's.
TEST(Installation, AGameDirectoryHandedToItsUserPlaysAsThatUser) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to hand a directory to another user";
  GameDir parent;
  ASSERT_EQ(chmod(parent.path().c_str(), 0711), 0);
  const std::string game = parent.PathOf("game");
  {
    Session lay_out({.dir = parent.path(), .args = {"INSTALL", game, "OWNER=nobody"}});
    lay_out.Start();
    ASSERT_TRUE(lay_out.WaitForExit());
    EXPECT_EQ(lay_out.exit_code(), 0) << lay_out.errors();
    EXPECT_THAT(lay_out.console().received(),
                HasSubstr("Handed " + game + " and the files laid out to nobody:nogroup"));
  }
  struct stat st;
  for (const char* name : {"", "/QUORR-DR.SLB", "/QUORR-DR.HPS"}) {
    ASSERT_EQ(stat((game + name).c_str(), &st), 0) << name;
    EXPECT_EQ(st.st_uid, 65534u) << name;
    EXPECT_EQ(st.st_gid, 65534u) << name;
  }

  const std::string config = parent.PathOf("game/QUORR-DR.CFG");
  Config lines;
  lines.port = "STDIO";
  {
    std::ofstream out(config);
    for (const std::string& line : lines.Lines()) out << line << "\r\n";
    std::ofstream drop(parent.PathOf("game/DOOR.SYS"));
    for (const std::string& line : DoorSys({})) drop << line << "\r\n";
    std::ofstream(parent.PathOf("game/QUORR-DR.ANS")) << kShortTitleFile;
  }
  // libfaketime's shared memory would be root's (setpriv starts as root):
  // the real clock.
  Options options = StdioOptions(parent, "");
  options.dir = game;
  options.program = "/usr/bin/setpriv";
  options.args = {"--reuid=65534", "--regid=65534", "--clear-groups", GameProgram()};
  Session visit(options);
  visit.Start();
  ASSERT_NO_FATAL_FAILURE(PassWelcomeAndTitle(visit.console()));
  visit.Send("1");
  ASSERT_TRUE(visit.WaitForText("Pays Times The Bet"));
  ASSERT_EQ(stat(parent.PathOf("game/QUORR-DR.DAT").c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, 65534u);
  EXPECT_FALSE(fs::exists(parent.PathOf("game/QUORR-DR.ERR")));
}

// Run as root without OWNER=, INSTALL leaves a directory of root's and says
// which chown the sysop runs, with the user left for the sysop to name.
TEST(Installation, AsRootWithoutAnOwnerSaysWhichChownToRun) {
  if (geteuid() != 0) GTEST_SKIP() << "only root's layout is root's";
  GameDir parent;
  const std::string game = parent.PathOf("game");
  Session lay_out({.dir = parent.path(), .args = {"INSTALL", game}});
  lay_out.Start();
  ASSERT_TRUE(lay_out.WaitForExit());
  EXPECT_EQ(lay_out.exit_code(), 0);
  const std::string said = lay_out.console().received();
  EXPECT_THAT(said, HasSubstr("chown -R USER:GROUP " + game));
  EXPECT_THAT(said, HasSubstr("the user and group your"));
  EXPECT_THAT(said, HasSubstr("quorrel-draw CHECK as that user"));
}

// OWNER= names a user of the system, and goes with INSTALL only.
TEST(Installation, AnUnknownOwnerOrAnOwnerWithoutInstallLaysOutNothing) {
  GameDir parent;
  const std::string game = parent.PathOf("game");
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string said;
  } cases[] = {
      {{"INSTALL", game, "OWNER=qd-no-such-user"}, 1, "there is no user qd-no-such-user"},
      {{"OWNER=nobody"}, 2, "OWNER= goes with INSTALL"},
  };
  for (const Case& c : cases) {
    Session run({.dir = parent.path(), .args = c.args});
    run.Start();
    ASSERT_TRUE(run.WaitForExit());
    EXPECT_EQ(run.exit_code(), c.status) << c.said;
    EXPECT_THAT(run.errors(), HasSubstr(c.said));
    EXPECT_FALSE(fs::exists(game)) << c.said;
  }
}

}  // namespace
}  // namespace qd::test
