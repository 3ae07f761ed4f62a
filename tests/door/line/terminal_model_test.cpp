// The caller's viewer tries each change on the model's cursor and colours
// before playing it: the trial must tell exactly what playing the bytes
// would, from any state, and leave the model as it was. Prints and colour
// changes it puts on the model straight: that must do what playing their
// bytes does.
#include "door/line/terminal_model.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "door/console/viewer.h"
#include "door/line/line_viewer.h"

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

struct Start {
  const char* name;
  TerminalModel model;
};

// The states a change may find the model in; the first five are settled.
std::vector<Start> Starts() {
  TerminalModel bold_on_blue = Known(5, 10);
  bold_on_blue.Play("\x1b[1;33m\x1b[44m");
  TerminalModel half_sequence = Known(5, 5);
  half_sequence.Play("\x1b[1;3");
  return {
      {"mid-screen", Known(5, 10)},
      {"bold on blue", bold_on_blue},
      {"last column of the last sure row", Known(24, 80)},
      {"waiting to wrap on row 10", Known(10, TerminalModel::kWrapPending)},
      {"waiting to wrap above the last sure row", Known(23, TerminalModel::kWrapPending)},
      {"waiting to wrap on the last sure row", Known(24, TerminalModel::kWrapPending)},
      {"a sequence cut short", half_sequence},
      {"nothing known", TerminalModel{}},
  };
}

TEST(TerminalModel, FollowsTellsWhatPlayingWouldAndChangesNothing) {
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
  for (const Start& start : Starts()) {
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

TEST(TerminalModel, PrintsAndColoursPutStraightDoWhatTheirBytesDo) {
  const auto colours = [](int fg, int bg) { return ScreenChange{.kind = ScreenChange::kColours, .fg = fg, .bg = bg}; };
  const auto print = [](int row, int col, std::string text) {
    return ScreenChange{.kind = ScreenChange::kPrint, .row = row, .col = col, .text = std::move(text)};
  };
  const ScreenChange changes[] = {
      colours(3, -1),  colours(12, -1),  // a bright colour keeps the background
      colours(-1, 4),  colours(12, 2),   colours(-1, -1),
      print(9, 13, "5"),  print(0, 0, "at the cursor"),  print(10, 79, "wraps"),
      print(23, 79, "abc"),                                // waits at the end of the last sure row
      print(24, 79, "abc"),  print(25, 1, "x"),            // may scroll: refused
      print(5, 5, "a\tb"),  print(5, 5, "\x1b[5m"),       // not glyphs: refused
      print(0, 0, std::string(200, 'y')),
  };
  int settled = 0;
  for (const Start& start : Starts()) {
    // The viewer puts changes straight only on a settled model.
    if (!start.model.Settled()) continue;
    ++settled;
    for (const ScreenChange& change : changes) {
      const std::string bytes = EncodeForCaller(change);
      SCOPED_TRACE(std::string(start.name) + ", bytes " + testing::PrintToString(bytes));
      TerminalModel put = start.model;
      const bool taken = change.kind == ScreenChange::kColours ? put.SetColours(change.fg, change.bg)
                                                               : put.PutGlyphs(change.row, change.col, change.text);
      if (!taken) {
        EXPECT_TRUE(put.SameView(start.model));
        EXPECT_EQ(put.pen(), start.model.pen());
        // A colour change is refused only when it sends nothing; a print
        // only when its bytes cannot be followed.
        if (change.kind == ScreenChange::kColours) EXPECT_EQ(bytes, "");
        else EXPECT_FALSE(start.model.Follows(bytes) && !bytes.empty());
        continue;
      }
      TerminalModel played = start.model;
      EXPECT_TRUE(played.Play(bytes));
      EXPECT_TRUE(put.Settled());
      EXPECT_TRUE(put.SameView(played));
      EXPECT_EQ(put.pen(), played.pen());
    }
  }
  EXPECT_EQ(settled, 5);
}

}  // namespace
}  // namespace qd
