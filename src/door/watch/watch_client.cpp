#include "door/watch/watch_client.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>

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

class WatchClient {
 public:
  WatchClient(int fd, int node) : fd_(fd), node_(node) {}
  ~WatchClient() { close(fd_); }

  Ending Run() {
    if (!Send(EncodeWatcherHello(WatcherHello{kWatchVersion, Wants::kWatch}))) return Lost();
    CursesSession curses;
    curses_ = &curses;
    renderer_ = curses.MakeRenderer();
    keyboard_ = curses.MakeKeyboard();
    ShowNote();
    // A blank view until the door's first screen, so that the size rule
    // and the note show at once.
    const WatchScreen blank;
    renderer_->Draw(blank.cells, 1, 1, false);
    for (;;) {
      pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {fd_, POLLIN, 0}};
      poll(fds, 2, -1);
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
    WatchScreen screen;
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
        ShowNote();
        return std::nullopt;
      case WatchKind::kScreen:
        if (!DecodeScreen(m.body, &screen)) return Garbled();
        renderer_->Draw(screen.cells, screen.cursor_row, screen.cursor_col, screen.cursor_visible);
        return std::nullopt;
      default:
        return Garbled();
    }
  }

  Ending Garbled() {
    return Ending{"Node " + std::to_string(node_) + " sent what this program does not understand.", kExitFailure};
  }

  // The row under the view: the node, its visit, who steers, the keys.
  void ShowNote() {
    std::string note = " Node " + std::to_string(node_);
    if (!status_.player.empty())
      note += ": " + Cp437ToUtf8(Harmless(status_.player)) + ", " + Cp437ToUtf8(Harmless(status_.where)) + ", " +
              std::to_string(status_.minutes_left) + " min left";
    note += status_.steering == Steering::kYou ? ".  You steer." : ".  Watching: Ctrl-T steers.";
    note += "  Ctrl-] detaches. ";
    curses_->SetNote(note);
  }

  int fd_;
  int node_;
  bool greeted_ = false;
  CursesSession* curses_ = nullptr;
  std::unique_ptr<ConsoleRenderer> renderer_;
  std::unique_ptr<Keyboard> keyboard_;
  WatchReader reader_;
  WatchStatus status_;
};

// The node number of "WATCH n"; 0 when the operand is no node number.
int NodeNumber(const std::string& operand) {
  if (operand.empty() || operand.size() > 5 || operand.find_first_not_of("0123456789") != std::string::npos) return 0;
  const int node = std::stoi(operand);
  return node <= kMaxNode ? node : 0;
}

}  // namespace

int RunWatch(const std::string& operand) {
  // 1. The node: the one named, or the only one running.
  int node = 0;
  if (!operand.empty()) {
    node = NodeNumber(operand);
    if (node == 0) {
      WriteStandardError("quorrel-draw: WATCH takes a node number, not \"" + Harmless(operand) + "\"");
      return kExitUsage;
    }
  } else {
    const std::vector<RunningNode> running = FindRunningNodes();
    if (running.empty()) {
      WriteStandardError("quorrel-draw: no node is running in this directory");
      return kExitFailure;
    }
    if (running.size() > 1) {
      WriteStandardOutput(NodesTable(running));
      WriteStandardError("quorrel-draw: several nodes are running: say which, as in quorrel-draw WATCH " +
                         std::to_string(running.front().node));
      return kExitUsage;
    }
    node = running.front().node;
  }
  // 2. The sysop's terminal, and the node's socket.
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    WriteStandardError("quorrel-draw: WATCH needs a terminal for its screen");
    return kExitFailure;
  }
  std::string why;
  const int fd = ConnectToNode(node, &why);
  if (fd < 0) {
    WriteStandardError("quorrel-draw: " + why);
    return kExitFailure;
  }
  // 3. The view until the sysop detaches or the visit ends.
  Ending ending;
  {
    WatchClient client(fd, node);
    ending = client.Run();
  }
  if (ending.status == kExitOk)
    WriteStandardOutput(ending.said + "\n");
  else
    WriteStandardError(ending.said);
  return ending.status;
}

}  // namespace qd
