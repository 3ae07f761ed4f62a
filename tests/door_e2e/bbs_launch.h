// What the launchers of every BBS share: one configuration, the callers of
// nodes 1, 2 and 7 playing at the same time, their way to the table and
// back to the BBS, and what the door must leave behind.
#pragma once

#include <gmock/gmock.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/file_names.h"
#include "common/money.h"
#include "common/text.h"
#include "door_e2e/stdio_door.h"
#include "harness/harness.h"
#include "harness/start_menu.h"
#include "records/player_record.h"

namespace qd::test {

// The nodes of every launcher, played at once on one configuration.
inline constexpr int kNodes[] = {1, 2, 7};
inline constexpr char kFakeTime[] = "@2024-03-15 10:20:00";

// The caller on node `node`: a one-word user name, as BBS users often have.
inline std::string CallerOn(int node) {
  switch (node) {
    case 1: return "Annie";
    case 2: return "Bobby";
    default: return "Gus";
  }
}

// A node's directory below a BBS's own ("node2", "temp7"), made.
inline std::string MakeNodeDir(const GameDir& bbs, const std::string& name) {
  std::filesystem::create_directories(bbs.PathOf(name));
  return bbs.PathOf(name);
}

// DOOR.SYS for the caller of `node` (the node number on line 4).
inline std::vector<std::string> DoorSysOf(int node) {
  std::vector<std::string> lines = DoorSys({.port = "COM1:", .name = CallerOn(node)});
  lines[3] = std::to_string(node);
  return lines;
}

// DOOR32.SYS for the caller of `node`: comm type 2 (telnet) and `handle`
// (-1: none, the caller is on standard input/output).
inline std::vector<std::string> Door32SysOf(int node, int handle, const std::string& baud) {
  return {"2", std::to_string(handle), baud, "Harness BBS", std::to_string(100 + node), CallerOn(node),
          CallerOn(node), "100", "546", "1", std::to_string(node)};
}

// One node's visit: the door as the BBS started it, and where its caller is.
struct NodeVisit {
  int node = 0;
  std::unique_ptr<Session> door;
  Terminal* caller = nullptr;
};

// The game directory with its one configuration and short title files.
inline void PrepareGame(const GameDir& game, const Config& config) {
  game.WriteConfig(config);
  game.WriteFile("QUORR-DR.ANS", kShortTitleFile);
  game.WriteFile("QUORR-DR.ASC", kPlainTitleFile);
}

// Every caller, past the welcome and the title, at the start menu.
inline void ReachTheStartMenus(std::vector<NodeVisit>& visits) {
  for (NodeVisit& v : visits) {
    SCOPED_TRACE("node " + std::to_string(v.node));
    ASSERT_NO_FATAL_FAILURE(PassWelcomeAndTitle(*v.caller));
  }
}

// From the start menu, every caller at once to the table for a hand. While
// all of them sit at the table each door has its node's watch socket,
// under its own number. Then each quits the table and goes back to the BBS,
// and its door ends.
inline void PlayToTheTableAndBack(const GameDir& game, std::vector<NodeVisit>& visits) {
  for (NodeVisit& v : visits) {
    SCOPED_TRACE("node " + std::to_string(v.node));
    ASSERT_NO_FATAL_FAILURE(PlayOneHand(*v.caller));
  }
  for (const NodeVisit& v : visits) EXPECT_TRUE(game.Exists(WatchSocketName(v.node))) << "node " << v.node;
  for (NodeVisit& v : visits) {
    SCOPED_TRACE("node " + std::to_string(v.node));
    Terminal& caller = *v.caller;
    caller.Send("q");
    ASSERT_TRUE(caller.WaitForText("Quit Game"));
    caller.Send("y");
    ASSERT_TRUE(caller.WaitForText("Thanks For Playing"));
    caller.Send("n");
    ASSERT_TRUE(v.door->WaitForExit());
  }
}

// What the visits left: each caller's IN line (with the rate the drop file
// gave) and a normal exit in the log, each caller's record with its hands,
// and no node socket.
inline void ExpectVisitsRecorded(const GameDir& game, const std::string& baud) {
  const std::vector<std::string> log = game.ReadLines("QUORR-DR.LOG");
  ASSERT_EQ(log.size(), 3 * std::size(kNodes));
  for (int node : kNodes) {
    const std::string in = "IN: " + Upper(CallerOn(node)) + " 10:2[0-9] 03-15-2024 " + baud + " Color";
    EXPECT_THAT(log, testing::Contains(testing::MatchesRegex(in))) << "node " << node;
  }
  EXPECT_EQ(std::count_if(log.begin(), log.end(),
                          [](const std::string& l) { return l.starts_with("OUT: ") && l.ends_with(" Normal Exit"); }),
            static_cast<std::ptrdiff_t>(std::size(kNodes)));
  const std::string records = game.ReadFile(kPlayerFile);
  ASSERT_EQ(records.size(), std::size(kNodes) * kPlayerRecordLength);
  std::vector<std::string> names;
  for (std::size_t at = 0; at < records.size(); at += kPlayerRecordLength) {
    const PlayerRecord r = DecodePlayerRecord(records.substr(at, kPlayerRecordLength));
    names.push_back(Trim(r.name));
    // The hand played, and the next one, counted as its bet stage began.
    EXPECT_EQ(r.hands_played, 2) << r.name;
  }
  EXPECT_THAT(names, testing::UnorderedElementsAre(Upper(CallerOn(1)), Upper(CallerOn(2)), Upper(CallerOn(7))));
  for (int node : kNodes) EXPECT_FALSE(game.Exists(WatchSocketName(node))) << "node " << node;
}

}  // namespace qd::test
