// A drop file of random bytes (control characters, lone CRs, ESC, bytes
// above 127) read by the real door: what reaches the activity log is text
// without control characters, so QUORR-DR.LOG stays a run of whole
// three-line records, one per visit. (The caller's name starts with a
// letter: a drop file that names no caller is refused before a visit.)
#include <gmock/gmock.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <string>
#include <vector>

#include "harness/harness.h"
#include "stdio_door.h"

namespace qd::test {
namespace {

std::string RandomBytes(unsigned seed, size_t size) {
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> byte(0, 255);
  std::string bytes;
  for (size_t i = 0; i < size; ++i) bytes += static_cast<char>(byte(random));
  return bytes;
}

// DOOR.SYS's 52 lines of random bytes, 15 to a line; the caller's name on
// line 10 starts with a letter.
std::string RandomDoorSys(unsigned seed) {
  std::string bytes = RandomBytes(seed, 800);
  std::erase(bytes, '\n');
  std::string file;
  for (size_t line = 1, at = 0; line <= 52; ++line, at += 15)
    file += (line == 10 ? "J" : "") + bytes.substr(std::min(at, bytes.size()), 15) + "\r\n";
  return file;
}

// The log split at its CR LF line ends; a CR or LF left inside a line
// stays in it.
std::vector<std::string> LogLines(const std::string& log) {
  std::vector<std::string> lines;
  size_t from = 0;
  for (size_t end = log.find("\r\n"); end != std::string::npos; end = log.find("\r\n", from)) {
    lines.push_back(log.substr(from, end - from));
    from = end + 2;
  }
  EXPECT_EQ(from, log.size()) << "the log ends inside a line";
  return lines;
}

TEST(RandomDropFile, LeavesTheLogAsWholeThreeLineRecords) {
  GameDir dir;
  PrepareStdioDoor(dir, {}, {});
  const unsigned kSeeds[] = {1, 2, 3, 4};
  for (unsigned seed : kSeeds) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    dir.WriteFile("DOOR.SYS", RandomDoorSys(seed));
    Session game(StdioOptions(dir, "@2024-03-15 10:20:00"));
    game.Start();
    // Whatever the door asks, the caller answers: "C" takes colour and
    // passes the welcome screen and the title, "4" and "y" leave from the
    // start menu if the time has not run out by then.
    const char* keys[] = {"C", "4", "y"};
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    for (int n = 0; game.running() && std::chrono::steady_clock::now() < give_up; ++n) {
      game.WaitForQuiet(Duration(300), Duration(2000));
      if (game.running() && !game.console().closed()) game.Send(keys[n % 3]);
    }
    ASSERT_TRUE(game.WaitForExit()) << game.console().Describe();
  }

  const std::vector<std::string> log = LogLines(dir.ReadFile("QUORR-DR.LOG"));
  ASSERT_EQ(log.size(), 3 * std::size(kSeeds));
  for (size_t i = 0; i < log.size(); ++i) {
    SCOPED_TRACE(Printable(log[i]));
    for (char c : log[i]) EXPECT_GE(static_cast<unsigned char>(c), 32);
    const char* starts[] = {"=====", "IN: ", "OUT: "};
    EXPECT_THAT(log[i], testing::StartsWith(starts[i % 3]));
  }
}

}  // namespace
}  // namespace qd::test
