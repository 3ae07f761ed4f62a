#include "door/watch/door_watch.h"

#include <algorithm>
#include <memory>

#include "door/config.h"
#include "door/console/viewer.h"
#include "door/drop_file.h"
#include "door/error_log.h"
#include "door/platform.h"
#include "door/visit_clock.h"
#include "door/visit_node.h"
#include "door/watch/watch_server.h"

namespace qd {
namespace {

// The watchers get a change this long after the door has shown it to the
// caller, so that drawing it on their terminals never competes with the
// caller's answer, and a burst of changes goes to them as one screen.
constexpr double kWatchDelay = 0.02;

// Where the visit is, in the words NODES and WATCH show.
std::string WhereInVisit() {
  const VisitClock& clock = TheVisitClock();
  if (clock.door_phase == 1) return "Starting";
  return clock.table_on_screen ? "At the table" : "In the menus";
}

WatchScreen ConsoleView() {
  const Console& con = TheConsole();
  WatchScreen view;
  std::copy(&con.Cells()[0][0], &con.Cells()[0][0] + kScreenRows * kScreenCols, &view.cells[0][0]);
  view.cursor_row = con.Row();
  // After a write to the last column the cursor waits beyond it.
  view.cursor_col = std::min(con.Col(), kScreenCols);
  view.cursor_visible = con.CursorVisible();
  return view;
}

WatchStatus VisitStatus(int node) {
  WatchStatus status;
  status.node = node;
  status.minutes_left = TheVisitClock().minutes_left;
  status.since = TheDoorWatchState().since;
  status.player = TheCallerInfo().player_name;
  status.where = WhereInVisit();
  return status;
}

double Now() { return TheClock().Monotonic(); }

void NoteChangeForWatchers();

// The watchers, as one viewer of the door's screen: they are sent the
// grid, so a single change is nothing to them, and a grid that has moved
// when the door is about to wait is due to them shortly after.
class WatchViewer : public Viewer {
 public:
  void Show(const ScreenChange&, const Console&) override {}
  void Present(const Console& grid) override {
    if (grid.Changes() == changes_) return;
    changes_ = grid.Changes();
    NoteChangeForWatchers();
  }

 private:
  std::uint64_t changes_ = 0;
};

WatchViewer g_viewer;

// The waits reach the watch through the platform, which sits below it.
class WatchWaitSource : public WaitSource {
 public:
  void AddPollFds(std::vector<pollfd>* fds) override { AddWatchPollFds(fds); }
  void Service(const std::vector<pollfd>& ready) override { ServiceWatch(ready); }
  double SecondsToDeadline() override { return SecondsToWatchDeadline(); }
  Key TakeKey() override { return TakeWatcherKey(); }
};
WatchWaitSource g_wait_source;

void NoteChangeForWatchers() {
  DoorWatchState& watch = TheDoorWatchState();
  if (!watch.server || watch.server->Watching() == 0) return;
  const double now = Now();
  if (watch.pending_since < 0) watch.pending_since = now;
  // A long run of output without a wait (a pause, an effect) still shows.
  if (now - watch.pending_since >= kWatchDelay) PublishToWatchers();
}

}  // namespace

int VisitNode() { return FindVisitNode(TheDoorConfig(), TheCallerInfo()).number; }

void StartWatch(int node) {
  std::string why;
  std::unique_ptr<NodeSocket> socket = NodeSocket::Open(node, &why);
  if (!socket) {
    AppendErrorLog(ErrorLogEntry("WARNING", "node " + std::to_string(node) + " plays unwatched: " + why));
    return;
  }
  DoorWatchState& watch = TheDoorWatchState();
  watch.since = static_cast<std::int64_t>(TheClock().SecondsSinceMidnight());
  watch.server =
      std::make_unique<WatchServer>(std::move(socket), WatchSources{ConsoleView, [node] { return VisitStatus(node); }});
  AddViewer(&g_viewer);
  SetWaitSource(&g_wait_source);
}

void EndWatch() {
  if (!TheDoorWatchState().server) return;
  SetWaitSource(nullptr);
  RemoveViewer(&g_viewer);
  PublishToWatchers();
  TheDoorWatchState().server.reset();
}

void AddWatchPollFds(std::vector<pollfd>* fds) {
  if (TheDoorWatchState().server) TheDoorWatchState().server->AddPollFds(fds);
}

void ServiceWatch(const std::vector<pollfd>& ready) {
  DoorWatchState& watch = TheDoorWatchState();
  // Nobody attached and nobody knocking: not even the clock is read.
  if (!watch.server || watch.server->Quiet(ready)) return;
  const double now = Now();
  watch.server->Service(ready, now);
  if (watch.pending_since >= 0 && now - watch.pending_since >= kWatchDelay) PublishToWatchers();
}

double SecondsToWatchDeadline() {
  DoorWatchState& watch = TheDoorWatchState();
  if (!watch.server || !watch.server->HasWatchers()) return kNoDeadline;
  const double now = Now();
  const double next = watch.server->SecondsToNextDeadline(now);
  return watch.pending_since < 0 ? next : std::min(next, std::max(0.0, watch.pending_since + kWatchDelay - now));
}

void PublishToWatchers() {
  DoorWatchState& watch = TheDoorWatchState();
  watch.pending_since = -1;
  if (!watch.server || !watch.server->HasWatchers()) return;
  const double now = Now();
  watch.server->PublishStatus(now);
  watch.server->PublishScreen(now);
}

Key TakeWatcherKey() {
  DoorWatchState& watch = TheDoorWatchState();
  return watch.server ? Key::FromText(watch.server->TakeKey()) : Key();
}

}  // namespace qd
