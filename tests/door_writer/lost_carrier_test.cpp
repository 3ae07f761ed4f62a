// The writer notices a lost carrier by itself. A test binary of its own,
// which links the writer and nothing that shows or ends a visit (the key
// waits, the notices, the closing procedure): the carrier's check must come
// with the writer, not with another unit that happens to be linked in.
// Where the visit's end goes from here: tests/scores/end_visit_test.cpp.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "door/activity_log.h"
#include "door/hooks.h"
#include "door/line_control.h"
#include "door/terminal.h"
#include "harness/fake_platform.h"

namespace qd {
namespace {

using test::FakePlatform;

TEST(LostCarrier, APrintEndsTheVisitBeforeItWrites) {
  FakePlatform p(true);
  std::vector<int> closings;
  TheDoorHooks().end_visit = [&](int reason) { closings.push_back(reason); };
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
  EXPECT_TRUE(TheWriterState().local_only);
}

}  // namespace
}  // namespace qd
