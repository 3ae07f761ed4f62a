// What else the mailer's inbound may hold where a node score file is
// expected, met by the real arrival hook ("IBBS RECEIVE") on the hub: a
// link to a file only root may read, a FIFO, a file larger than a month of
// records, and a name with bytes that drive terminals. None is taken, each
// stays in the inbound, and LEAGUE.LOG says why in a line of plain text.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "harness/harness.h"
#include "league/league_records.h"

namespace qd::test {
namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;

// The hub of a league of three systems, with the mailer's inbound of
// password-protected sessions beside the game directory.
class LeagueInbound : public testing::Test {
 protected:
  void SetUp() override {
    dir_.WriteConfig({.bbs_name = "Alpha"});
    dir_.WriteLines("LEAGUE.QD", {"#1", "Alpha", "s", "p", "t", "21:1/101", "#2", "Beta", "s", "p", "t", "21:1/102",
                                  "#3", "Gamma", "s", "p", "t", "21:1/103"});
    fs::create_directory(dir_.PathOf("in"));
  }

  // The hook for the file `name` of the inbound, sent by node 2; its exit
  // status (-1 when it did not end).
  int Receive(const std::string& name) {
    Session hook({.dir = dir_.path(),
                  .args = {"IBBS", "RECEIVE", "INBOUND=" + dir_.PathOf("in"), "FILE=" + dir_.PathOf("in/" + name),
                           "SECURE=1", "FROM=21:1/102@league"},
                  .faketime = "@2024-03-15 10:20:00"});
    hook.Start();
    EXPECT_TRUE(hook.WaitForExit()) << "the hook is still waiting";
    return hook.exit_code();
  }
  std::string LastLogLine() const {
    const std::vector<std::string> lines = dir_.ReadLines("LEAGUE.LOG");
    return lines.empty() ? "" : lines.back();
  }

  GameDir dir_;
};

TEST_F(LeagueInbound, OnlyARegularFileOfAtMostAMonthsRecordsIsTaken) {
  constexpr std::int64_t kMonth = 65535 * static_cast<std::int64_t>(kLeagueScoreRecordLength);
  // The files stand in the inbound as QD-2.DAT; big ones are sparse.
  const auto sized = [](std::int64_t size) {
    return [size](const std::string& path) {
      const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
      ASSERT_GE(fd, 0);
      EXPECT_EQ(ftruncate(fd, size), 0);
      close(fd);
    };
  };
  struct Case {
    const char* what;
    std::function<void(const std::string& path)> make;
    const char* why;  // nullptr: taken
  };
  const Case cases[] = {
      {"a link to a file only root may read",
       [&](const std::string& path) {
         dir_.WriteFile("root-only.dat", std::string(kLeagueScoreRecordLength, 'r'));
         ASSERT_EQ(chmod(dir_.PathOf("root-only.dat").c_str(), 0600), 0);
         fs::create_symlink(dir_.PathOf("root-only.dat"), path);
       },
       "QD-2.DAT is a symbolic link, not followed"},
      {"a FIFO nobody writes", [](const std::string& path) { ASSERT_EQ(mkfifo(path.c_str(), 0666), 0); },
       "QD-2.DAT is a FIFO, not a regular file"},
      {"a month and a record", sized(kMonth + kLeagueScoreRecordLength),
       "5505024 bytes is more than the 5504940 bytes a QD-2.DAT can hold (65535 records)"},
      {"a whole month", sized(kMonth), nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dir_.Remove("QD-2.DAT");
    const std::string arrived = dir_.PathOf("in/QD-2.DAT");
    ASSERT_NO_FATAL_FAILURE(c.make(arrived));
    const int status = Receive("QD-2.DAT");
    if (!c.why) {
      EXPECT_EQ(status, 0);
      EXPECT_EQ(fs::file_size(dir_.PathOf("QD-2.DAT")), static_cast<std::uintmax_t>(kMonth));
      EXPECT_FALSE(fs::exists(fs::symlink_status(arrived)));
      EXPECT_THAT(LastLogLine(), HasSubstr("QD-2.DAT from 21:1/102@league taken (65535 records)."));
      continue;
    }
    EXPECT_EQ(status, 1);
    EXPECT_FALSE(dir_.Exists("QD-2.DAT"));
    EXPECT_TRUE(fs::exists(fs::symlink_status(arrived))) << "left in the inbound";
    EXPECT_THAT(LastLogLine(), testing::AllOf(HasSubstr("QD-2.DAT from 21:1/102@league refused: "), HasSubstr(c.why),
                                              HasSubstr("Left in " + arrived)));
    fs::remove(arrived);
  }
  EXPECT_EQ(dir_.ReadFile("root-only.dat"), std::string(kLeagueScoreRecordLength, 'r'));
}

// The received name reaches LEAGUE.LOG as plain text: the bytes that drive
// a terminal (ESC, and 0x9B, the 8-bit CSI) are dots there.
TEST_F(LeagueInbound, ANameIsLoggedWithoutBytesThatDriveATerminal) {
  const std::string name = "QD\x9B" "2J\x1b[2J\x85.DAT";
  dir_.WriteFile("in/" + name, std::string(kLeagueScoreRecordLength, 'x'));
  EXPECT_EQ(Receive(name), 1);
  const std::string line = LastLogLine();
  EXPECT_THAT(line, HasSubstr("QD.2J.[2J..DAT from 21:1/102@league refused: it is not a file the league carries"));
  for (unsigned char c : line) EXPECT_FALSE(c < 32 || c == 127 || (c >= 0x80 && c <= 0x9F)) << static_cast<int>(c);
}

}  // namespace
}  // namespace qd::test
