// A caller on the door's standard input/output, the way BBS packages run
// stdio doors: port text STDIO, a DOOR.SYS, and the caller's ANSI terminal
// (code page 437) on the pseudo-terminal the door runs under.
#pragma once

#include <gmock/gmock.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/money.h"
#include "common/text.h"
#include "harness/harness.h"
#include "harness/start_menu.h"
#include "records/player_record.h"

namespace qd::test {

// An ANSI title file with its own clear and its end mark: what is left to
// send is 16 characters, fewer than the 23 chunks the title is sent in.
inline constexpr char kShortTitleFile[] = "\x1b[2J\x1b[1;33mTITLE\x1b[0m\x1a";
inline constexpr char kShortTitleSent[] = "\x1b[1;33mTITLE\x1b[0m";
inline constexpr char kPlainTitleFile[] = "TITLE\r\n\x1a";  // for a caller in mono

struct Caller {
  std::string port = "COM0:";       // DOOR.SYS line 1: "COM0:" for a stdio door
  std::string name = "Joe Caller";
  std::string minutes = "30";       // time left, DOOR.SYS line 19
  std::string emulation = "GR";     // DOOR.SYS line 20: "GR" colour, "NG" none
};

// DOOR.SYS as a BBS writes it.
inline std::vector<std::string> DoorSys(const Caller& caller) {
  std::vector<std::string> lines(52);
  lines[0] = caller.port;
  lines[1] = "38400";
  lines[9] = caller.name;
  lines[18] = caller.minutes;
  lines[19] = caller.emulation;
  return lines;
}

// The configuration as given, the caller's DOOR.SYS at `drop_path` (a path
// inside the directory) and the short title files.
inline void PrepareDoor(const GameDir& dir, const Config& config, const Caller& caller,
                        const std::string& drop_path = "DOOR.SYS") {
  dir.WriteConfig(config);
  std::filesystem::create_directories(std::filesystem::path(dir.PathOf(drop_path)).parent_path());
  dir.WriteLines(drop_path, DoorSys(caller));
  dir.WriteFile("QUORR-DR.ANS", kShortTitleFile);
  dir.WriteFile("QUORR-DR.ASC", kPlainTitleFile);
}

// The same with the line on standard input/output (port text STDIO).
inline void PrepareStdioDoor(const GameDir& dir, Config config, const Caller& caller,
                             const std::string& drop_path = "DOOR.SYS") {
  config.port = "STDIO";
  PrepareDoor(dir, config, caller, drop_path);
}

// The caller's record as saved after one hand of the first bet lost:
// one hand played, 499 left.
inline void ExpectOneLostHandSaved(const GameDir& dir) {
  const std::string record = dir.ReadFile("QUORR-DR.DAT");
  ASSERT_EQ(record.size(), kPlayerRecordLength);
  const PlayerRecord saved = DecodePlayerRecord(record);
  EXPECT_THAT(saved.name, testing::StartsWith("JOE CALLER"));
  EXPECT_EQ(saved.hands_played, 1);
  EXPECT_EQ(MoneyToUnits(saved.score), 499);
}

// From the start menu: the table, then one hand dealt with the first bet;
// the hold stage waits for a key.
inline void DealOneHand(Terminal& caller) {
  caller.Send("1");
  ASSERT_TRUE(caller.WaitForText("Pays Times The Bet"));
  ASSERT_TRUE(caller.WaitForQuiet());
  caller.Send(" ");
  ASSERT_TRUE(caller.WaitForText("Hold Or Discard"));
  ASSERT_TRUE(caller.WaitForQuiet());
}

// From the start menu: the table, then one hand dealt with the first bet,
// all five cards held and drawn, and paid.
inline void PlayOneHand(Terminal& caller) {
  ASSERT_NO_FATAL_FAILURE(DealOneHand(caller));
  caller.Send(" ");
  ASSERT_TRUE(caller.WaitForText("You Won:"));
  ASSERT_TRUE(caller.WaitForQuiet());
}

// The bank on the table, in whole units.
inline std::int64_t BankOnTable(const Terminal& caller) {
  std::string digits = Trim(caller.screen().Text(8, 11, 15));
  std::erase(digits, ',');
  return std::stoll(digits);
}

// From the table: the caller quits, declines the scores and leaves; the
// door ends with status 0.
inline void LeaveFromTheTable(Session& node) {
  Terminal& caller = node.console();
  caller.Send("q");
  ASSERT_TRUE(caller.WaitForText("Quit Game"));
  caller.Send("y");
  ASSERT_TRUE(caller.WaitForText("Thanks For Playing"));
  caller.Send("n");
  ASSERT_TRUE(node.WaitForExit());
  EXPECT_EQ(node.exit_code(), 0);
}

// From the start menu: the caller sends the sysop one line of feedback.
inline void SendFeedback(Terminal& caller, const std::string& line) {
  caller.Send("F");
  ASSERT_TRUE(caller.WaitForText("FeedBack To The Sysop"));
  caller.Send(line + "\r\r");
  ASSERT_TRUE(caller.WaitForText("Send FeedBack"));
  caller.Send("Y");
  ASSERT_TRUE(caller.WaitForText("Feed Back Info written."));
}

inline Options StdioOptions(const GameDir& dir, std::string faketime) {
  return {.dir = dir.path(), .term = "ansi", .charset = Charset::Cp437, .faketime = std::move(faketime)};
}

}  // namespace qd::test
