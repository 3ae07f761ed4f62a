#include "door/watch/watch_client.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "common/cp437.h"
#include "common/exit_status.h"
#include "common/file_names.h"
#include "common/text.h"
#include "door/console/curses_terminal.h"
#include "door/end_signals.h"
#include "door/platform.h"
#include "door/watch/node_socket.h"
#include "door/watch/running_nodes.h"
#include "door/watch/watch_protocol.h"

namespace qd {
namespace {

// How a watch ended: what to tell the sysop and the exit status.
struct Ending {
  std::string said;
  int status = kExitOk;
};

// The line under the view, or in place of the status lines on a terminal
// of 24 rows: the node, its visit and the watcher's keys, within 80
// columns. What does not fit goes first: where the visit is, then the
// end of the player's name.
std::string WatchNote(int node, const WatchStatus& status) {
  const std::string keys = status.steering == Steering::kYou ? "You steer; Esc ends chat, Ctrl-] detaches."
                                                             : "Watching; Ctrl-T steers, Ctrl-] detaches.";
  const std::string head = " Node " + std::to_string(node);
  if (status.player.empty()) return head + ".  " + keys;
  // Composed in code page 437, one column a byte, and shown as UTF-8.
  const std::string player = Harmless(status.player);
  const std::string minutes = std::to_string(status.minutes_left) + " min left.  ";
  const std::string note = head + ": " + player + ", " + Harmless(status.where) + ", " + minutes + keys;
  if (note.size() <= static_cast<std::size_t>(kScreenCols)) return Cp437ToUtf8(note);
  const std::size_t rest = (head + ": , " + minutes + keys).size();
  const std::size_t room = kScreenCols > static_cast<int>(rest) ? kScreenCols - rest : 0;
  return Cp437ToUtf8(head + ": " + player.substr(0, room) + ", " + minutes + keys);
}

// The keys of the nodes to pick from: 1 to 9, then A to Z.
constexpr std::string_view kPickKeys = "123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr int kPickFirstRow = 4;
constexpr int kPickLastRow = 20;

class NodePicker {
 public:
  NodePicker(const NodeSurvey& survey, CursesSession& curses)
      : survey_(survey), curses_(curses), renderer_(curses.MakeRenderer()), keyboard_(curses.MakeKeyboard()) {}

  // The node the sysop picks, or 0 when the sysop leaves.
  int Run() {
    Draw();
    for (;;) {
      pollfd p{STDIN_FILENO, POLLIN, 0};
      curses_.Poll(&p, 1, -1);
      if (EndSignalReceived() != 0) return 0;
      for (Key key = keyboard_->ReadKey(); !key.empty(); key = keyboard_->ReadKey()) {
        if (key == kEscKey || key == Key(kDetachKey)) return 0;
        const std::size_t at = key.IsNamed() ? std::string_view::npos : kPickKeys.find(UpperAscii(key.Character()));
        if (at < picks_.size()) return picks_[at];
        renderer_->Beep();
      }
    }
  }

 private:
  void Put(int row, int col, const std::string& cp437, std::uint8_t attr) {
    for (std::size_t i = 0; i < cp437.size() && col + static_cast<int>(i) <= kScreenCols; ++i)
      cells_[row - 1][col - 1 + static_cast<int>(i)] = Cell{static_cast<std::uint8_t>(cp437[i]), attr};
  }

  void Draw() {
    Put(1, 2, "Quorrel Draw: the nodes running here", 0x0E);
    Put(3, 2, "Key  Node  Player               Where                   Left  Since", 0x0F);
    int row = kPickFirstRow;
    for (const RunningNode& n : survey_.nodes) {
      if (row > kPickLastRow) break;
      std::string key = "   ";
      if (n.status && picks_.size() < kPickKeys.size()) {
        key = std::string("[") + kPickKeys[picks_.size()] + "]";
        picks_.push_back(n.node);
      }
      Put(row++, 2, key + "  " + NodeLine(n), n.status ? 0x07 : 0x08);
    }
    for (const std::string& line : OtherUsersLines(survey_, "WATCH"))
      if (row <= kPickLastRow) Put(row++, 2, line, 0x07);
    Put(22, 2, "Press the key of the node to watch; Esc or Ctrl-] leaves.", 0x0B);
    curses_.SetNote(" Pick a node by its key; Esc or Ctrl-] leaves.");
    renderer_->Draw(cells_, 22, 2, false);
  }

  const NodeSurvey& survey_;
  CursesSession& curses_;
  std::unique_ptr<ConsoleRenderer> renderer_;
  std::unique_ptr<Keyboard> keyboard_;
  Cell cells_[kScreenRows][kScreenCols] = {};
  std::vector<int> picks_;  // the node of each key, in key order
};

class WatchClient {
 public:
  WatchClient(int fd, int node, CursesSession& curses)
      : fd_(fd), node_(node), curses_(curses), renderer_(curses.MakeRenderer()), keyboard_(curses.MakeKeyboard()) {}
  ~WatchClient() { close(fd_); }

  Ending Run() {
    if (!Send(EncodeWatcherHello(WatcherHello{kWatchVersion, Wants::kWatch}))) return Lost();
    curses_.SetNote(WatchNote(node_, status_));
    // A blank view until the door's first screen: the terminal is cleared
    // of what was on it, and the size rule and the note show at once.
    const WatchScreen blank;
    renderer_->Draw(blank.cells, 1, 1, false);
    // The door greets a watcher as soon as it takes the connection; the
    // greeting is due whole by then, however its bytes trickle in.
    const auto greeting_due = std::chrono::steady_clock::now() + std::chrono::seconds(kAnswerSeconds);
    for (;;) {
      pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {fd_, POLLIN, 0}};
      const auto to_greeting =
          std::chrono::ceil<std::chrono::milliseconds>(greeting_due - std::chrono::steady_clock::now()).count();
      if (!greeted_ && to_greeting <= 0)
        return Ending{"Node " + std::to_string(node_) + " did not answer within " + std::to_string(kAnswerSeconds) +
                          " seconds.",
                      kExitFailure};
      curses_.Poll(fds, 2, greeted_ ? -1 : static_cast<int>(to_greeting));
      if (const int signal = EndSignalReceived(); signal != 0)
        return Ending{"WATCH ended by a signal; the visit on node " + std::to_string(node_) + " goes on.",
                      SignalExitStatus(signal)};
      // Keys, and the repaint after a resize, which the keyboard handles.
      for (Key key = keyboard_->ReadKey(); !key.empty(); key = keyboard_->ReadKey())
        if (auto ending = OnKey(key)) return *ending;
      if (fds[1].revents != 0)
        if (auto ending = Receive()) return *ending;
    }
  }

 private:
  bool Send(const std::string& bytes) { return SendToDoor(fd_, bytes); }

  // A door closes a peer it refuses before it greets it.
  Ending Lost() {
    if (!greeted_)
      return Ending{"Node " + std::to_string(node_) +
                        " closed the connection without a greeting: only the door's own user and root may watch it.",
                    kExitFailure};
    return Ending{"The visit on node " + std::to_string(node_) + " has ended."};
  }

  std::optional<Ending> OnKey(Key key) {
    if (key == Key(kDetachKey)) {
      Send(EncodeRequest(WatchRequest::kDetach));
      return Ending{"Detached from node " + std::to_string(node_) + "; the visit goes on."};
    }
    if (key == Key(kSteerKey)) {
      if (!Send(EncodeRequest(WatchRequest::kSteer))) return Lost();
      return std::nullopt;
    }
    if (status_.steering != Steering::kYou) {
      renderer_->Beep();  // watching only: Ctrl-T takes the keys
      return std::nullopt;
    }
    if (!Send(EncodeKey(key.Text()))) return Lost();
    return std::nullopt;
  }

  std::optional<Ending> Receive() {
    char buffer[8192];
    const ssize_t n = recv(fd_, buffer, sizeof buffer, 0);
    if (n <= 0) return Lost();
    reader_.Add(std::string_view(buffer, static_cast<std::size_t>(n)));
    for (WatchMessage m; reader_.Next(&m);)
      if (auto ending = OnMessage(m)) return ending;
    if (reader_.failed()) return Garbled();
    return std::nullopt;
  }

  std::optional<Ending> OnMessage(const WatchMessage& m) {
    DoorHello hello;
    if (!greeted_ && m.kind != WatchKind::kHello) return Garbled();
    switch (m.kind) {
      case WatchKind::kHello:
        if (!DecodeDoorHello(m.body, &hello)) return Garbled();
        if (hello.version != kWatchVersion)
          return Ending{"Node " + std::to_string(node_) + " speaks version " + std::to_string(hello.version) +
                            " of the watch protocol and this program version " + std::to_string(kWatchVersion) + ".",
                        kExitFailure};
        greeted_ = true;
        return std::nullopt;
      case WatchKind::kStatus:
        if (!DecodeStatus(m.body, &status_)) return Garbled();
        curses_.SetNote(WatchNote(node_, status_));
        return std::nullopt;
      case WatchKind::kScreen:
        if (!DecodeScreen(m.body, &screen_)) return Garbled();
        renderer_->Draw(screen_.cells, screen_.cursor_row, screen_.cursor_col, screen_.cursor_visible);
        return std::nullopt;
      case WatchKind::kCells:
        if (!ApplyCells(m.body, &screen_)) return Garbled();
        renderer_->Draw(screen_.cells, screen_.cursor_row, screen_.cursor_col, screen_.cursor_visible);
        return std::nullopt;
      default:
        return Garbled();
    }
  }

  Ending Garbled() {
    return Ending{"Node " + std::to_string(node_) + " sent what this program does not understand.", kExitFailure};
  }

  int fd_;
  int node_;
  bool greeted_ = false;
  CursesSession& curses_;
  std::unique_ptr<ConsoleRenderer> renderer_;
  std::unique_ptr<Keyboard> keyboard_;
  WatchReader reader_;
  WatchStatus status_;
  WatchScreen screen_;  // the door's screen as the messages so far make it
};

// The node number of "WATCH n"; 0 when the operand is no node number.
int NodeNumber(const std::string& operand) {
  if (operand.empty() || operand.size() > 5 || operand.find_first_not_of("0123456789") != std::string::npos) return 0;
  const int node = std::stoi(operand);
  return node <= kMaxNode ? node : 0;
}

// Why WATCH without a number finds no node to watch.
std::string NoNodeToWatch(const NodeSurvey& survey) {
  std::string said;
  for (const RunningNode& n : survey.nodes) said += "quorrel-draw: node " + std::to_string(n.node) + " " + n.trouble + "\n";
  for (const std::string& line : OtherUsersLines(survey, "WATCH")) said += "quorrel-draw: " + line + "\n";
  if (said.empty()) said = "quorrel-draw: no node is running in this directory\n";
  said.pop_back();
  return said;
}

}  // namespace

int RunWatch(const std::string& operand) {
  // 1. The node: the one named, the only one running, or the sysop's pick
  // among several.
  int node = 0;
  NodeSurvey survey;
  if (!operand.empty()) {
    node = NodeNumber(operand);
    if (node == 0) {
      WriteStandardError("quorrel-draw: WATCH takes a node number, not \"" + Harmless(operand) + "\"");
      return kExitUsage;
    }
  } else {
    survey = FindRunningNodes();
    if (std::none_of(survey.nodes.begin(), survey.nodes.end(), [](const RunningNode& n) { return n.status; })) {
      WriteStandardError(NoNodeToWatch(survey));
      return kExitFailure;
    }
    if (survey.nodes.size() == 1) node = survey.nodes.front().node;
  }
  // 2. The sysop's terminal, and the node's socket.
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    WriteStandardError("quorrel-draw: WATCH needs a terminal for its screen");
    return kExitFailure;
  }
  std::string why;
  int fd = -1;
  if (node != 0) {
    fd = ConnectToNode(node, &why);
    if (fd < 0) {
      WriteStandardError("quorrel-draw: " + why);
      return kExitFailure;
    }
  }
  // 3. The view until the sysop detaches or the visit ends.
  Ending ending;
  {
    CursesSession curses;
    if (node == 0) node = NodePicker(survey, curses).Run();
    if (node != 0 && fd < 0) fd = ConnectToNode(node, &why);
    if (node == 0)
      ending = Ending{"No node chosen."};
    else if (fd < 0)
      ending = Ending{"quorrel-draw: " + why, kExitFailure};
    else
      ending = WatchClient(fd, node, curses).Run();
  }
  if (ending.status == kExitOk)
    WriteStandardOutput(ending.said + "\n");
  else
    WriteStandardError(ending.said);
  return ending.status;
}

}  // namespace qd
