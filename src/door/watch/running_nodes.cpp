/*
 * Surveys the doors running in the working directory and prints the NODES table. FindRunningNodes
 * takes the node numbers from the watch sockets' names and reaches each one. Sockets of another
 * user are only counted per owner, and failures are kept as a row's trouble. The connected nodes
 * are all sent a status-only hello and then polled together against one shared deadline. Each
 * node's answer (a version-matched hello, then one status) fills its row, and RunNodes prints the
 * rows followed by a line for each other user.
 */
#include "door/watch/running_nodes.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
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

using SteadyClock = std::chrono::steady_clock;

// One node being asked for its status: its hello, then one status.
struct Asking {
  int fd = -1;
  std::size_t index = 0;  // into the survey's nodes
  WatchReader reader;
  // Set once the door's first message is a hello of kWatchVersion; a status counts only after
  // that.
  bool greeted = false;
  bool done = false;
};

// Takes what arrived from the door on `a`; marks it done once it has
// answered, closed or broken the protocol.
void Receive(Asking& a, RunningNode& node) {
  char buffer[4096];
  const ssize_t n = recv(a.fd, buffer, sizeof buffer, MSG_DONTWAIT);
  // Nothing to read yet, so a later poll tries again; a return of 0 means the door closed the
  // connection.
  if (n < 0 && (errno == EAGAIN || errno == EINTR)) return;
  if (n <= 0) {
    a.done = true;
    node.trouble = "closed the connection without answering";
    return;
  }
  a.reader.Add(std::string_view(buffer, static_cast<std::size_t>(n)));
  // Stops at the first status: anything the door sends after it is not read, and other message
  // kinds are skipped.
  for (WatchMessage m; !a.done && a.reader.Next(&m);) {
    DoorHello hello;
    WatchStatus status;
    if (!a.greeted) {
      a.greeted = m.kind == WatchKind::kHello && DecodeDoorHello(m.body, &hello) && hello.version == kWatchVersion;
      if (!a.greeted) {
        a.done = true;
        node.trouble = "answered in another protocol";
      }
    } else if (m.kind == WatchKind::kStatus && DecodeStatus(m.body, &status)) {
      node.status = status;
      a.done = true;
    }
  }
  if (!a.done && a.reader.failed()) {
    a.done = true;
    node.trouble = "answered in another protocol";
  }
}

// Asks every connected node at once until each has answered or the time
// is up.
void AskAll(std::vector<Asking>& asking, std::vector<RunningNode>& nodes) {
  const std::string hello = EncodeWatcherHello(WatcherHello{kWatchVersion, Wants::kStatusOnly});
  for (Asking& a : asking)
    if (!SendToDoor(a.fd, hello)) {
      a.done = true;
      nodes[a.index].trouble = "closed the connection without answering";
    }
  // One deadline for every node, so the survey waits at most kAnswerSeconds however many nodes
  // answer slowly.
  const SteadyClock::time_point deadline = SteadyClock::now() + std::chrono::seconds(kAnswerSeconds);
  for (;;) {
    std::vector<pollfd> fds;
    std::vector<Asking*> polled;
    for (Asking& a : asking)
      if (!a.done) {
        fds.push_back(pollfd{a.fd, POLLIN, 0});
        polled.push_back(&a);
      }
    // Rounds up, so a remainder below a millisecond still polls for 1 ms rather than spinning with
    // a zero timeout.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - SteadyClock::now()).count();
    if (fds.empty() || left <= 0) break;
    // A timeout or a failed poll goes back round, and the deadline check then ends the loop.
    if (poll(fds.data(), fds.size(), static_cast<int>(left)) <= 0) continue;
    for (std::size_t i = 0; i < fds.size(); ++i)
      if (fds[i].revents != 0) Receive(*polled[i], nodes[polled[i]->index]);
  }
  for (Asking& a : asking) {
    if (!a.done) nodes[a.index].trouble = "did not answer within " + std::to_string(kAnswerSeconds) + " seconds";
    close(a.fd);
  }
}

std::string HoursMinutes(std::int64_t seconds_after_midnight) {
  char text[8];
  // For example, 45296 seconds gives 12 hours and 754 % 60 = 34 minutes, so "12:34"; the % 24
  // wraps a value of a day or more.
  std::snprintf(text, sizeof text, "%02d:%02d", static_cast<int>(seconds_after_midnight / 3600 % 24),
                static_cast<int>(seconds_after_midnight / 60 % 60));
  return text;
}

// Text from a door, fit for the sysop's terminal.
std::string Shown(const std::string& cp437, std::size_t width) {
  // Cut and then padded to exactly `width`, so the columns of NodeLine line up.
  std::string text = Harmless(cp437).substr(0, width);
  text.resize(width, ' ');
  return text;
}

}  // namespace

NodeSurvey FindRunningNodes() {
  std::vector<int> numbers;
  for (const std::string& name : ListMatching(kWatchSockets))
    if (const int node = WatchSocketNode(name); node > 0) numbers.push_back(node);
  // Names that give the same node number reach it only once, and nodes are asked in ascending
  // order.
  std::sort(numbers.begin(), numbers.end());
  numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
  NodeSurvey survey;
  std::vector<Asking> asking;
  for (const int node : numbers) {
    const NodeReach reach = ReachNode(node);
    switch (reach.outcome) {
      // No door answers on the socket, so the node gets no row.
      case NodeReach::kNobody: break;
      case NodeReach::kOtherUser: {
        // One entry per owner, counting that owner's nodes, in the order they were first met.
        auto same = std::find_if(survey.other_users.begin(), survey.other_users.end(),
                                 [&](const auto& u) { return u.first == reach.owner; });
        if (same == survey.other_users.end()) survey.other_users.emplace_back(reach.owner, 1);
        else ++same->second;
        break;
      }
      case NodeReach::kConnected:
        asking.emplace_back();
        asking.back().fd = reach.fd;
        // Taken before the emplace, so it is the index of the row added next.
        asking.back().index = survey.nodes.size();
        survey.nodes.emplace_back().node = node;
        break;
      case NodeReach::kUntrusted:
      case NodeReach::kUnreachable:
        survey.nodes.emplace_back().node = node;
        survey.nodes.back().trouble = reach.why;
        break;
    }
  }
  AskAll(asking, survey.nodes);
  return survey;
}

std::string NodeLine(const RunningNode& n) {
  std::string line = RightAligned(std::to_string(n.node), 4) + "  ";
  // A row without a status shows why: the reach's reason or the one AskAll gave.
  if (!n.status) return line + "(" + n.trouble + ")";
  const WatchStatus& s = *n.status;
  return line + Shown(s.player, 19) + "  " + Shown(s.where, 22) + "  " + RightAligned(std::to_string(s.minutes_left), 4) +
         "  " + HoursMinutes(s.since);
}

std::string NodesTable(const std::vector<RunningNode>& nodes) {
  // The headings' widths follow NodeLine's fields: 4, 19, 22 and 4 characters, each followed by
  // two spaces.
  std::string table = "Node  Player               Where                   Left  Since\n";
  for (const RunningNode& n : nodes) table += Cp437ToUtf8(NodeLine(n)) + "\n";
  return table;
}

std::vector<std::string> OtherUsersLines(const NodeSurvey& survey, const std::string& command) {
  std::vector<std::string> lines;
  for (const auto& [uid, count] : survey.other_users) {
    const std::string user = UserNameOf(uid);
    // The verb follows the count, and a node run by root can be reached only as root.
    lines.push_back(Plural(count, "node") + (count == 1 ? " runs" : " run") + " here as user " + user + "; run " +
                    command + " as " + (uid == 0 ? "root" : user + " or root"));
  }
  return lines;
}

int RunNodes() {
  const NodeSurvey survey = FindRunningNodes();
  std::string said;
  if (!survey.nodes.empty()) said = NodesTable(survey.nodes);
  for (const std::string& line : OtherUsersLines(survey, "NODES")) said += line + "\n";
  WriteStandardOutput(said.empty() ? "No node is running in this directory.\n" : said);
  return kExitOk;
}

}  // namespace qd
