// The caller's viewer tries each change on the model's cursor and colours
// before playing it: the trial must tell exactly what playing the bytes
// would, from any state, and leave the model as it was.
#include "door/line/terminal_model.h"

#include <gtest/gtest.h>

#include <string>

namespace qd {
namespace {

// A model that knows its screen: cleared grey on black, the cursor at
// (row, col) (kWrapPending: waiting beyond the last column).
TerminalModel Known(int row, int col) {
  TerminalModel m;
  m.Play("\x1b[0m\x1b[2J");
  if (col == TerminalModel::kWrapPending) {
    m.Play("\x1b[" + std::to_string(row) + ";80HX");
  } else {
    m.Play("\x1b[" + std::to_string(row) + ";" + std::to_string(col) + "H");
  }
  return m;
}

TEST(TerminalModel, FollowsTellsWhatPlayingWouldAndChangesNothing) {
  struct Start {
    const char* name;
    TerminalModel model;
  };
  TerminalModel half_sequence = Known(5, 5);
  half_sequence.Play("\x1b[1;3");
  const Start starts[] = {
      {"mid-screen", Known(5, 10)},
      {"last column of the last sure row", Known(24, 80)},
      {"waiting to wrap on row 10", Known(10, TerminalModel::kWrapPending)},
      {"waiting to wrap on the last sure row", Known(24, TerminalModel::kWrapPending)},
      {"a sequence cut short", half_sequence},
      {"nothing known", TerminalModel{}},
  };
  const std::string cases[] = {
      "ABC",
      "\x1b[1;31m\x1b[9;13H 5",
      "\x1b[5;1H\x1b[K",
      "\r\n",
      "\b\b",
      "\x1b[2A\x1b[3C\x1b[B\x1b[D",
      "2m*",                  // the end of a cut sequence
      "\x1b[5mblink",         // colours the model does not follow
      "\x1b[2J",              // a clear: the cursor's place differs
      "\x07",                 // a bell
      "\t",                   // terminals differ
      "\x1b" "7",             // the cursor saved
      "\x1b[?25l",            // a mode
      "\x1b[30;1H",           // below the sure rows
      std::string(100, 'x'),  // past the end of the row and beyond
      "\x1b[",                // cut short
  };
  for (const Start& start : starts) {
    for (const std::string& bytes : cases) {
      SCOPED_TRACE(std::string(start.name) + ", bytes " + testing::PrintToString(bytes));
      TerminalModel tried = start.model;
      TerminalModel played = start.model;
      const bool follows = tried.Follows(bytes);
      const bool exact = played.Play(bytes);
      EXPECT_EQ(follows, exact && played.Trackable());
      EXPECT_TRUE(tried.SameView(start.model));
      EXPECT_EQ(tried.pen(), start.model.pen());
      EXPECT_EQ(tried.Trackable(), start.model.Trackable());
      // The trial's leftovers do not reach the model: playing after it
      // gives what playing alone gives.
      EXPECT_EQ(tried.Play(bytes), exact);
      EXPECT_TRUE(tried.SameView(played));
    }
  }
}

}  // namespace
}  // namespace qd
