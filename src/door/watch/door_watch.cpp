#include "door/watch/door_watch.h"

#include <memory>

#include "common/file_names.h"
#include "common/text.h"
#include "door/config.h"
#include "door/drop_file.h"
#include "door/failure_report.h"
#include "door/platform.h"
#include "door/visit_clock.h"
#include "door/watch/watch_server.h"

namespace qd {
namespace {

std::unique_ptr<WatchServer> g_watch;
std::int64_t g_since = 0;  // the door's time of day when the watch opened

// A node number in `text` (digits, nothing else); 0 when there is none.
int NodeIn(std::string_view text) {
  if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string_view::npos) return 0;
  const std::int64_t n = ReadNumber(text);
  return n >= 1 && n <= kMaxNode ? static_cast<int>(n) : 0;
}

// Where the visit is, in the words NODES and WATCH show.
std::string WhereInVisit() {
  const VisitClock& clock = TheVisitClock();
  if (clock.door_phase == 1) return "Starting";
  return clock.table_on_screen ? "At the table" : "In the menus";
}

WatchScreen ConsoleView() {
  const Console& con = TheConsole();
  WatchScreen view;
  for (int r = 1; r <= kScreenRows; ++r)
    for (int c = 1; c <= kScreenCols; ++c) view.cells[r - 1][c - 1] = con.At(r, c);
  view.cursor_row = con.Row();
  view.cursor_col = con.Col();
  view.cursor_visible = con.CursorVisible();
  return view;
}

WatchStatus VisitStatus(int node) {
  WatchStatus status;
  status.node = node;
  status.minutes_left = TheVisitClock().minutes_left;
  status.since = g_since;
  status.player = Caller().player_name;
  status.where = WhereInVisit();
  return status;
}

double Now() { return TheClock().Monotonic(); }

}  // namespace

int VisitNode() {
  const DoorConfig& config = Config();
  if (Caller().node > 0) return Caller().node;
  const std::string drop = Upper(config.drop_file_name);
  if (DropKindOf(drop) == DropKind::kDorInfo) {
    const std::size_t dot = drop.find('.');
    if (const int n = NodeIn(std::string_view(drop).substr(7, dot == std::string::npos ? dot : dot - 7)); n > 0)
      return n;
  }
  if (const int n = NodeIn(Trim(config.node_text)); n > 0) return n;
  return 1;
}

void StartWatch(int node) {
  std::string why;
  std::unique_ptr<NodeSocket> socket = NodeSocket::Open(node, &why);
  if (!socket) {
    AppendErrorLog(ErrorLogEntry("WARNING", "node " + std::to_string(node) + " plays unwatched: " + why));
    return;
  }
  g_since = static_cast<std::int64_t>(TheClock().SecondsSinceMidnight());
  g_watch = std::make_unique<WatchServer>(std::move(socket),
                                          WatchSources{ConsoleView, [node] { return VisitStatus(node); }});
}

void EndWatch() {
  if (!g_watch) return;
  PublishToWatchers();
  g_watch.reset();
}

bool WatchOpen() { return g_watch != nullptr; }

void AddWatchPollFds(std::vector<pollfd>* fds) {
  if (g_watch) g_watch->AddPollFds(fds);
}

void ServiceWatch(const std::vector<pollfd>& ready) {
  if (g_watch) g_watch->Service(ready, Now());
}

double SecondsToWatchDeadline() { return g_watch ? g_watch->SecondsToNextDeadline(Now()) : kNoDeadline; }

void PublishToWatchers() {
  if (!g_watch || !g_watch->HasWatchers()) return;
  const double now = Now();
  g_watch->PublishStatus(now);
  g_watch->PublishScreen(now);
}

std::string TakeWatcherKey() { return g_watch ? g_watch->TakeKey() : ""; }

}  // namespace qd
