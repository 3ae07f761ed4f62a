// Game files the door cannot use: a directory the door's user may not
// write, a player file that is a directory. The failure is reported at
// once (nothing waits as for another node's lock), and the error line names
// the file and, for a permission, the user the door runs as.
#include <gmock/gmock.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "harness/harness.h"
#include "harness/start_menu.h"
#include "stdio_door.h"

namespace qd::test {
namespace {

using testing::ContainsRegex;
using testing::HasSubstr;
using testing::Not;

constexpr char kFakeTime[] = "@2024-03-15 10:20:00";
constexpr uid_t kNobody = 65534;
constexpr gid_t kNoGroup = 65534;

// The caller's way to the first write, the day's maintenance after the
// title, and the plain report that ends the visit.
void PlayUntilTheReport(Terminal& caller, const char* failure_text) {
  ASSERT_NO_FATAL_FAILURE(PassWelcomeAndTitle(caller, "Please notify SYSOP of program failure in Quorrel Draw"));
  EXPECT_TRUE(caller.screen().Contains(failure_text)) << caller.screen().Dump();
}

// A multi-node door run as another user in a directory root owns: the
// caller's visit ends at its first write with error 70, at once. Were the
// permission taken for another node's lock, the door would try 25 times
// and its line would say so.
TEST(UnwritableGame, APermissionIsReportedAtOnceNamingTheFileAndTheUser) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to run the door as another user";
  GameDir dir;
  ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
  PrepareStdioDoor(dir, {.multi_node = "Y"}, {});
  // The error log is the one file the door's user may write.
  dir.WriteFile("QUORR-DR.ERR", "");
  ASSERT_EQ(chown(dir.PathOf("QUORR-DR.ERR").c_str(), kNobody, kNoGroup), 0);

  // The door runs as nobody, from a copy in the game directory (the
  // build's directory may be closed to other users), its clock at a fixed
  // morning: on the real clock, a multi-node visit late in the evening is
  // first asked about a time cut before midnight. env hands libfaketime to
  // the door once setpriv is nobody: loaded into setpriv, as root, it would
  // make its shared memory root's, which the door could not open.
  ASSERT_FALSE(FakeTimeLibrary().empty()) << "libfaketime is not installed (package faketime)";
  const std::string program = dir.PathOf("quorrel-draw");
  std::filesystem::copy_file(GameProgram(), program);
  Options options = StdioOptions(dir, "");
  options.program = "/usr/bin/setpriv";
  options.args = {"--reuid=65534", "--regid=65534", "--clear-groups", "/usr/bin/env"};
  for (const auto& [name, value] : FakeTimeEnvironment(kFakeTime)) options.args.push_back(name + "=" + value);
  options.args.push_back(program);
  Session game(options);
  game.Start();
  ASSERT_NO_FATAL_FAILURE(PlayUntilTheReport(game.console(), "Permission denied"));
  ASSERT_TRUE(game.WaitForExit());
  EXPECT_EQ(game.exit_code(), 1);

  const std::string user = "the door runs as nobody:nogroup";
  const std::string errors = dir.ReadFile("QUORR-DR.ERR");
  EXPECT_THAT(errors, ContainsRegex("Quorrel Draw ERROR 70 on 03-15-2024 at 10:20:[0-9][0-9]: "
                                    "QUORR-DR\\.CHP: open for writing: permission denied \\(" + user + "\\)"));
  EXPECT_THAT(errors, Not(HasSubstr("tries a second apart")));
  EXPECT_THAT(game.errors(), HasSubstr("QUORR-DR.CHP: open for writing: permission denied (" + user + ")"));
  EXPECT_FALSE(dir.Exists("QUORR-DR.CHP"));
}

// A player file that is a directory is no file of 44 players: the visit
// ends at the day's maintenance, the line saying what the file is.
TEST(UnwritableGame, APlayerFileThatIsADirectoryIsReportedAsOne) {
  GameDir dir;
  PrepareStdioDoor(dir, {}, {});
  std::filesystem::create_directory(dir.PathOf("QUORR-DR.DAT"));
  Session game(StdioOptions(dir, kFakeTime));
  game.Start();
  ASSERT_NO_FATAL_FAILURE(PlayUntilTheReport(game.console(), "Comm Port I/O Error"));
  ASSERT_TRUE(game.WaitForExit());
  EXPECT_EQ(game.exit_code(), 1);
  const std::vector<std::string> lines = dir.ReadLines("QUORR-DR.ERR");
  ASSERT_EQ(lines.size(), 1u) << dir.ReadFile("QUORR-DR.ERR");
  EXPECT_THAT(lines[0], ContainsRegex("^Quorrel Draw ERROR 57 on 03-15-2024 at 10:20:[0-9][0-9]: "
                                      "QUORR-DR\\.DAT: is a directory, not a file$"));
  EXPECT_TRUE(std::filesystem::is_directory(dir.PathOf("QUORR-DR.DAT")));
}

}  // namespace
}  // namespace qd::test
