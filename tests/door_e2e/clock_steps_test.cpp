// The time of day stepping under a visit: a correction of two minutes
// back, midnight, the hour repeated at the end of summer time. The visit's
// limits and pauses run on the monotonic clock and do not notice.
#include <gmock/gmock.h>
#include <stdio.h>

#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include "harness/harness.h"
#include "stdio_door.h"

namespace qd::test {
namespace {

using testing::HasSubstr;

// libfaketime's clock for the door, as an offset from the real time in
// seconds, rewritten to step it.
class SteppedClock {
 public:
  explicit SteppedClock(const GameDir& dir) : path_(dir.PathOf("faketime.rc")) { Set(0); }
  const std::string& path() const { return path_; }
  // Written apart and renamed, so the door never reads half a value.
  void Set(long offset_seconds) {
    std::ofstream(path_ + ".new") << (offset_seconds < 0 ? "" : "+") << offset_seconds << "\n";
    rename((path_ + ".new").c_str(), path_.c_str());
  }

 private:
  std::string path_;
};

TEST(ClockSteps, TwoMinutesBackNeitherStretchesAPauseNorEndsTheVisit) {
  GameDir dir;
  PrepareStdioDoor(dir, {}, {});
  SteppedClock clock(dir);
  Session game({.dir = dir.path(), .term = "ansi", .charset = Charset::Cp437, .faketime_file = clock.path()});
  game.Start();
  Terminal& caller = game.console();
  ASSERT_TRUE(caller.WaitForText("Press Any Key"));
  caller.Send(" ");
  ASSERT_TRUE(caller.WaitForText("TITLE"));
  // The title's five-second pause, during which the clock goes back two
  // minutes: the start menu follows five seconds on, not two minutes more.
  const auto title_at = std::chrono::steady_clock::now();
  clock.Set(-120);
  ASSERT_TRUE(caller.WaitForText("Back To The BBS", Duration(20000)));
  EXPECT_LT(std::chrono::steady_clock::now() - title_at, std::chrono::seconds(15));
  ASSERT_TRUE(caller.WaitForQuiet());
  // The visit goes on with the time it was given: the table shows 29
  // minutes left of 30.
  caller.Send("1");
  ASSERT_TRUE(caller.WaitForText("Pays Times The Bet"));
  ASSERT_TRUE(caller.WaitForQuiet());
  EXPECT_EQ(caller.screen().Text(12, 15, 3), "29 ");
  EXPECT_FALSE(caller.screen().Contains("Your time for this call is used up."));
  caller.HangUp();
  ASSERT_TRUE(game.WaitForExit());
  EXPECT_THAT(dir.ReadLines("QUORR-DR.LOG").back(), HasSubstr(" Carrier Dropped"));
}

struct StepCase {
  const char* name;
  const char* tz;
  const char* faketime;  // local time, sped up: a minute of the game's clock a real second
};

class TimeOfDaySteps : public testing::TestWithParam<StepCase> {};

// A caller who says nothing at the start menu as the time of day steps
// back is sent home five minutes after the last key, as any other.
TEST_P(TimeOfDaySteps, TheIdleLimitStillEndsTheVisit) {
  const StepCase& c = GetParam();
  GameDir dir;
  PrepareStdioDoor(dir, {}, {});
  Options options = StdioOptions(dir, c.faketime);
  options.env = {{"TZ", c.tz}};
  Session game(options);
  game.Start();
  ASSERT_NO_FATAL_FAILURE(PassWelcomeAndTitle(game.console()));
  ASSERT_TRUE(game.WaitForExit(Duration(20000)));
  EXPECT_EQ(game.exit_code(), 0);
  const std::vector<std::string> log = dir.ReadLines("QUORR-DR.LOG");
  ASSERT_EQ(log.size(), 3u);
  EXPECT_THAT(log[2], HasSubstr(" No-Input Time-Out"));
}

INSTANTIATE_TEST_SUITE_P(
    Steps, TimeOfDaySteps,
    testing::Values(StepCase{"Midnight", "UTC", "@2024-03-15 23:58:30 x60"},
                    // 01:58:30 summer time (the start is local time), a minute
                    // and a half before the clocks go back from 02:00 to 01:00.
                    StepCase{"EndOfSummerTime", "EST5EDT,M3.2.0,M11.1.0", "@2024-11-03 01:58:30 x60"}),
    [](const testing::TestParamInfo<StepCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qd::test
