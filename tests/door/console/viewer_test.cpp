// The viewer list: every viewer sees the writer's changes in order with the
// grid already changed, and a viewer that draws the grid draws it only when
// something moved.
#include "door/console/viewer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "door/console/renderer_viewer.h"
#include "door/terminal.h"
#include "harness/fake_platform.h"

namespace qd {
namespace {

using test::FakePlatform;

// Notes each change with the grid's character at the change's position.
class NotingViewer : public Viewer {
 public:
  void Show(const ScreenChange& change, const Console& grid) override {
    std::string note = std::to_string(change.kind) + ":" + change.text;
    if (change.kind == ScreenChange::kPrint && change.row > 0)
      note += "@" + std::string(1, static_cast<char>(grid.At(change.row, change.col).ch));
    notes.push_back(note);
    if (leave_when_told) RemoveViewer(this);
  }
  void Present(const Console& grid) override { presented.push_back(grid.Changes()); }
  std::vector<std::string> notes;
  std::vector<std::uint64_t> presented;
  bool leave_when_told = false;
};

TEST(Viewers, SeeEveryChangeInOrderBesideTheCallersBytesUntilRemoved) {
  FakePlatform p(true);
  NotingViewer watcher, leaving;
  leaving.leave_when_told = true;
  AddViewer(&leaving);
  AddViewer(&watcher);
  PrintAt("Hi", 3, 4, 14, 1);
  EraseLines(5, 10, 5);
  ShowOutput();
  const std::uint64_t changes_shown = p.console.Changes();
  RemoveViewer(&watcher);
  PrintAt("gone", 1, 1, -1, -1);

  EXPECT_EQ(leaving.notes, (std::vector<std::string>{"0:"})) << "a viewer may leave while it is told";
  EXPECT_EQ(watcher.notes, (std::vector<std::string>{"0:", "1:Hi@H", "2:"}));
  ASSERT_EQ(watcher.presented.size(), 1u);
  EXPECT_EQ(watcher.presented[0], changes_shown);
  // The caller's viewer, first in the list, sent all of it.
  EXPECT_EQ(p.line.drawn, "\x1b[1;33m\x1b[44m\x1b[3;4HHi\x1b[5;10H\x1b[K\x1b[1;1Hgone");
}

class CountingRenderer : public ConsoleRenderer {
 public:
  CountingRenderer(int* draws, int* beeps) : draws_(draws), beeps_(beeps) {}
  void Draw(const Cell (&)[kScreenRows][kScreenCols], int, int, bool) override { ++*draws_; }
  void Beep() override { ++*beeps_; }
  bool Monochrome() const override { return false; }

 private:
  int* draws_;
  int* beeps_;
};

TEST(RendererViewer, DrawsWhenTheGridMovedAndSoundsNewBellsOnly) {
  FakePlatform p(false);
  p.console.Write("\x07");  // before the terminal is there
  int draws = 0, beeps = 0;
  RendererViewer viewer(std::make_unique<CountingRenderer>(&draws, &beeps));
  viewer.Present(p.console);
  viewer.Present(p.console);
  EXPECT_EQ(draws, 1);
  EXPECT_EQ(beeps, 0);
  p.console.MoveTo(2, 2);
  p.console.Write("\x07\x07");
  viewer.Present(p.console);
  EXPECT_EQ(draws, 2);
  EXPECT_EQ(beeps, 2);
  viewer.Present(p.console);
  EXPECT_EQ(draws, 2);
}

}  // namespace
}  // namespace qd
