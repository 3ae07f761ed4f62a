// A game directory the door cannot write to (a read-only mount, a full
// disk): the failure is reported to the caller and the sysop, and the
// program ends through its normal shutdown even though the error log
// itself cannot be written: the caller's terminal given back, status 1.
// Mounting needs root; elsewhere the tests say so and are skipped.
#include <gmock/gmock.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <string>

#include "harness/harness.h"
#include "stdio_door.h"

namespace qd::test {
namespace {

using testing::HasSubstr;
using testing::Not;

enum class Fault { kReadOnly, kFull };

struct DiskCase {
  const char* name;
  Fault fault;
  const char* shown;  // the failure's text on the caller's screen
};

// Fills the file system holding `dir` to the last byte.
void FillUp(const std::string& dir) {
  std::ofstream filler(dir + "/FILLER", std::ios::binary);
  const std::string block(4096, 'x');
  while (filler.write(block.data(), static_cast<std::streamsize>(block.size()))) {
  }
  filler.close();
  std::ofstream crumbs(dir + "/CRUMBS", std::ios::binary);
  while (crumbs.put('x')) crumbs.flush();
}

// A mount over the game directory for one test, taken away at the end.
class MountOver {
 public:
  explicit MountOver(const std::string& dir) : dir_(dir) {}
  ~MountOver() {
    if (mounted_) umount2(dir_.c_str(), MNT_DETACH);
  }
  // A small tmpfs in place of the directory (its files hidden until the end).
  std::string Tmpfs() { return Mount("tmpfs", "tmpfs", 0, "size=1m"); }
  // The directory itself, read-only from now on.
  std::string ReadOnly() {
    std::string failure = Mount(dir_.c_str(), nullptr, MS_BIND, nullptr);
    if (!failure.empty()) return failure;
    if (mount(nullptr, dir_.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)
      return std::string("read-only remount: ") + std::strerror(errno);
    return "";
  }

 private:
  std::string Mount(const char* source, const char* type, unsigned long flags, const char* data) {
    if (mount(source, dir_.c_str(), type, flags, data) != 0) return std::string("mount: ") + std::strerror(errno);
    mounted_ = true;
    return "";
  }
  std::string dir_;
  bool mounted_ = false;
};

class DiskFaults : public testing::TestWithParam<DiskCase> {};

TEST_P(DiskFaults, EndTheVisitWithTheReportAndTheTerminalGivenBack) {
  const DiskCase& c = GetParam();
  GameDir dir;
  GameDir notes;  // where the shell writes what it notes
  MountOver mount(dir.path());
  if (c.fault == Fault::kFull) {
    const std::string failure = mount.Tmpfs();
    if (!failure.empty()) GTEST_SKIP() << "a small tmpfs needs root (" << failure << ")";
    for (const char* f : {"QUORR-DR.SLB", "QUORR-DR.HPS"}) dir.CopyIn(std::string(QD_GAME_DIR) + "/" + f, f);
  }
  PrepareStdioDoor(dir, {}, {});
  if (c.fault == Fault::kFull) {
    FillUp(dir.path());
  } else {
    const std::string failure = mount.ReadOnly();
    if (!failure.empty()) GTEST_SKIP() << "a read-only bind mount needs root (" << failure << ")";
  }

  Session game({.dir = dir.path(),
                .args = {"-c", "stty -g > '" + notes.PathOf("before") + "'; '" + GameProgram() + "'; echo $? > '" +
                                   notes.PathOf("status") + "'; stty -g > '" + notes.PathOf("after") + "'"},
                .program = "/bin/sh",
                .term = "ansi",
                .charset = Charset::Cp437,
                .faketime = "@2024-03-15 10:20:00"});
  game.Start();
  Terminal& caller = game.console();
  ASSERT_TRUE(caller.WaitForText("Press Any Key"));
  caller.Send(" ");
  ASSERT_TRUE(caller.WaitForText("TITLE"));
  ASSERT_TRUE(caller.WaitForQuiet(Duration(100)));
  caller.Send(" ");
  // The day's maintenance is the first to write.
  ASSERT_TRUE(caller.WaitForText("Please notify SYSOP of program failure in Quorrel Draw"));
  ASSERT_TRUE(game.WaitForExit());
  EXPECT_TRUE(caller.screen().Contains(c.shown)) << caller.screen().Dump();
  EXPECT_EQ(notes.ReadFile("status"), "1\n");
  EXPECT_EQ(notes.ReadFile("after"), notes.ReadFile("before"));
  EXPECT_THAT(game.errors(), Not(HasSubstr("terminate called")));
  // No room for the error log's line either (a full disk may leave it empty).
  EXPECT_EQ(dir.Exists("QUORR-DR.ERR") ? dir.ReadFile("QUORR-DR.ERR") : "", "");
}

INSTANTIATE_TEST_SUITE_P(Disks, DiskFaults,
                         testing::Values(DiskCase{"ReadOnly", Fault::kReadOnly, "Permission denied"},
                                         DiskCase{"Full", Fault::kFull, "Comm Port I/O Error"}),
                         [](const testing::TestParamInfo<DiskCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qd::test
