#include "door/watch/running_nodes.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "common/cp437.h"
#include "common/exit_status.h"
#include "common/file_names.h"
#include "common/files.h"
#include "common/text.h"
#include "door/platform.h"
#include "door/watch/node_socket.h"

namespace qd {
namespace {

// A door answers between two of its own checks; one that has not answered
// after this many waits of kAnswerWaitMs is listed as not answering.
constexpr int kAnswerWaitMs = 100;
constexpr int kAnswerWaits = 15;

// Asks the door on `fd` for its status: its hello, then one status.
std::optional<WatchStatus> AskStatus(int fd) {
  if (!SendToDoor(fd, EncodeWatcherHello(WatcherHello{kWatchVersion, Wants::kStatusOnly}))) return std::nullopt;
  WatchReader reader;
  bool greeted = false;
  for (int waits = 0; waits < kAnswerWaits;) {
    pollfd p{fd, POLLIN, 0};
    const int ready = poll(&p, 1, kAnswerWaitMs);
    if (ready == 0) ++waits;
    if (ready <= 0) continue;
    char buffer[4096];
    const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0) return std::nullopt;
    reader.Add(std::string_view(buffer, static_cast<std::size_t>(n)));
    for (WatchMessage m; reader.Next(&m);) {
      DoorHello hello;
      WatchStatus status;
      if (!greeted) {
        if (m.kind != WatchKind::kHello || !DecodeDoorHello(m.body, &hello) || hello.version != kWatchVersion)
          return std::nullopt;
        greeted = true;
      } else if (m.kind == WatchKind::kStatus && DecodeStatus(m.body, &status)) {
        return status;
      }
    }
    if (reader.failed()) return std::nullopt;
  }
  return std::nullopt;
}

std::string HoursMinutes(std::int64_t seconds_after_midnight) {
  char text[8];
  std::snprintf(text, sizeof text, "%02d:%02d", static_cast<int>(seconds_after_midnight / 3600 % 24),
                static_cast<int>(seconds_after_midnight / 60 % 60));
  return text;
}

// Text from a door, fit for the sysop's terminal.
std::string Shown(const std::string& cp437, std::size_t width) {
  std::string text = Harmless(cp437).substr(0, width);
  text.resize(width, ' ');
  return Cp437ToUtf8(text);
}

}  // namespace

std::vector<RunningNode> FindRunningNodes() {
  std::vector<int> numbers;
  for (const std::string& name : ListMatching(kWatchSockets))
    if (const int node = WatchSocketNode(name); node > 0) numbers.push_back(node);
  std::sort(numbers.begin(), numbers.end());
  numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
  std::vector<RunningNode> running;
  for (const int node : numbers) {
    std::string why;
    const int fd = ConnectToNode(node, &why);
    if (fd < 0) continue;
    running.push_back(RunningNode{node, AskStatus(fd)});
    close(fd);
  }
  return running;
}

std::string NodesTable(const std::vector<RunningNode>& nodes) {
  std::string table = "Node  Player               Where                   Left  Since\n";
  for (const RunningNode& n : nodes) {
    std::string line = RightAligned(std::to_string(n.node), 4) + "  ";
    if (!n.status) {
      table += line + "(not answering)\n";
      continue;
    }
    const WatchStatus& s = *n.status;
    line += Shown(s.player, 19) + "  " + Shown(s.where, 22) + "  " + RightAligned(std::to_string(s.minutes_left), 4) +
            "  " + HoursMinutes(s.since);
    table += line + "\n";
  }
  return table;
}

int RunNodes() {
  const std::vector<RunningNode> nodes = FindRunningNodes();
  WriteStandardOutput(nodes.empty() ? "No node is running in this directory.\n" : NodesTable(nodes));
  return kExitOk;
}

}  // namespace qd
