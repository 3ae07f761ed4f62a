// INSTALL's layout from a small template, with the file system failing
// under it: every failure is said on standard error and ends with the
// failure status.
#include "setup/game_directory.h"

#include <gmock/gmock.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "common/exit_status.h"
#include "harness/fake_platform.h"
#include "harness/faulty_file_system.h"

namespace qd::test {
namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;

// Binary mode writes the bytes exactly as given, so a template file's contents can be compared
// byte for byte after the layout.
void Write(const std::string& name, const std::string& bytes) { std::ofstream(name, std::ios::binary) << bytes; }

// An unopened file reads as an empty string, so a missing copy fails the content checks instead of
// throwing.
std::string Read(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(GameDirectory, FailuresOnTheWayAreSaidAndEndWithTheFailureStatus) {
  ScratchDir dir(false);
  fs::create_directory("template");
  Write("template/QUORR-DR.SLB", "the screens");
  Write("template/QUORR-DR.HPS", "the help");
  // This user may hand files to itself, root or not.
  const std::string me = std::to_string(geteuid());
  // The set callback injects the fault before the layout, and owner "" marks the cases that fail
  // before any files are handed over. A null said means the layout is expected to succeed.
  struct Case {
    const char* name;
    std::function<void(FaultyFileSystem&)> set;
    std::string owner;
    const char* said;  // on standard error; nullptr: laid out
    bool made;         // the game directory is there afterwards
  } cases[] = {
      {"no failure", [](FaultyFileSystem&) {}, me, nullptr, true},
      {"a directory that cannot be made", [](FaultyFileSystem& disk) { disk.FailMakeDirectory(EACCES); }, "",
       "quorrel-draw INSTALL: cannot make the directory game: Permission denied", false},
      {"a file in the way", [](FaultyFileSystem&) { Write("game", "a file"); }, "",
       "quorrel-draw INSTALL: cannot make the directory game: Not a directory", false},
      {"a template that cannot be read", [](FaultyFileSystem& disk) { disk.FailListDirectory(EIO); }, "",
       "quorrel-draw INSTALL: cannot read the template template: Input/output error", false},
      {"an owner that cannot be given the files", [](FaultyFileSystem& disk) { disk.FailChangeOwner(EPERM); }, me,
       "quorrel-draw INSTALL: cannot hand game to ", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Any "game" left by an earlier case, including the file written by "a file in the way", is
    // removed first.
    fs::remove_all("game");
    int status;
    std::string out, err;
    {
      // The fault injector lives only inside this block. So the checks below, which use the real
      // file system, run after it is gone.
      FaultyFileSystem disk;
      c.set(disk);
      testing::internal::CaptureStdout();
      testing::internal::CaptureStderr();
      status = LayOutGameDirectory("template", "game", c.owner);
      err = testing::internal::GetCapturedStderr();
      out = testing::internal::GetCapturedStdout();
    }
    // When handing over fails, the game directory is still expected to exist; the status alone
    // reports the failure.
    EXPECT_EQ(fs::is_directory("game"), c.made);
    if (!c.said) {
      EXPECT_EQ(status, kExitOk) << err;
      EXPECT_EQ(Read("game/QUORR-DR.SLB"), "the screens");
      EXPECT_EQ(Read("game/QUORR-DR.HPS"), "the help");
      EXPECT_THAT(out, HasSubstr("Handed game and the files laid out to "));
      continue;
    }
    EXPECT_EQ(status, kExitFailure);
    // The chown message is matched only up to "to ", since the owner's name follows it. Nothing
    // may reach standard output on failure.
    EXPECT_THAT(err, HasSubstr(c.said));
    EXPECT_EQ(out, "");
  }
}

}  // namespace
}  // namespace qd::test
