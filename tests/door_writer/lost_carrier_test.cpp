// The writer notices a lost carrier by itself. A test binary of its own:
// nothing else of the door kit is linked in that could bring the carrier's
// check along, as a key wait does (input.cpp) in the door's tests.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/errors.h"
#include "common/files.h"
#include "door/activity_log.h"
#include "door/config.h"
#include "door/hooks.h"
#include "door/line_control.h"
#include "door/terminal.h"
#include "door/visit_end.h"
#include "harness/fake_platform.h"

namespace qd {
namespace {

using test::FakePlatform;
using test::ScratchDir;

TEST(LostCarrier, APrintEndsTheVisitBeforeItWrites) {
  ScratchDir dir;
  FakePlatform p(true);
  std::vector<int> closings;
  Hooks().end_visit = [&](int reason) { closings.push_back(reason); };
  PrintAt("before", 5, 1, 7, 0);
  p.line.carrier_lost = true;
  bool printed_past_the_loss = false;
  int reason = 0;
  try {
    PrintAt("after", 6, 1, 7, 0);
    printed_past_the_loss = true;
  } catch (const VisitEnds& end) {
    reason = end.reason;
  }
  EXPECT_FALSE(printed_past_the_loss);
  EXPECT_EQ(reason, kCarrierDropped);
  EXPECT_EQ(p.Row(6), std::string(80, ' '));
  EXPECT_TRUE(closings.empty()) << "a closing procedure ran inside the print";
  EXPECT_TRUE(Terminal().local_only);
}

TEST(LostCarrier, TheVisitEndsOnceWhereItRuns) {
  ScratchDir dir;
  FakePlatform p(true);
  Config().log_setting = "LOG";
  std::vector<int> closings;
  bool step_unwound = false;
  // The game's closing procedure stands aside: the door logs and ends.
  Hooks().end_visit = [&](int reason) {
    closings.push_back(reason);
    EXPECT_TRUE(step_unwound) << "the closing procedure runs inside the step";
  };
  struct Unwinding {
    bool* unwound;
    ~Unwinding() { *unwound = true; }
  };
  EXPECT_THROW(RunUntilVisitEnds([&] {
                 const Unwinding step{&step_unwound};
                 p.line.carrier_lost = true;
                 PrintAt("after", 6, 1, 7, 0);
               }),
               ProgramExit);
  EXPECT_EQ(closings, std::vector<int>{kCarrierDropped});
  const std::vector<std::string> log = ReadLines("QUORR-DR.LOG", Share::kNone);
  ASSERT_EQ(log.size(), 3u);  // the separator, the IN line, the OUT line
  EXPECT_EQ(log[2], "OUT: 12:00 Carrier Dropped");
  EXPECT_NE(p.Row(11).find("The caller's line has dropped."), std::string::npos);
  EXPECT_TRUE(p.line.closed);
}

}  // namespace
}  // namespace qd
