// Every prompt of a visit against keys outside its set, then a hang-up. A
// caller on the door's standard input/output (DOOR.SYS, port STDIO) walks to
// one prompt, sends control characters, escape sequences, bytes above 127
// and a 10,000-byte burst of them, with the prompt's own keys taken out;
// the prompt must still stand. Then the caller hangs up: the visit ends as
// "Carrier Dropped" and the caller's record is saved as the game held it.
#include <gmock/gmock.h>

#include <optional>
#include <string>
#include <vector>

#include "badkeys_support.h"
#include "common/text.h"
#include "harness/harness.h"
#include "records/player_record.h"
#include "scores/feedback.h"

namespace qd::test {
namespace {

using testing::HasSubstr;
using namespace std::string_literals;

// One step on the way to a prompt: keys to send, then text to wait for.
struct Step {
  std::string keys;
  std::string wait_for;
};

const std::vector<Step> kToStartMenu = {{" ", "REMOTE TITLE"}, {" ", "Play Today's Hands"}};

std::vector<Step> Path(std::vector<Step> tail) {
  std::vector<Step> path = kToStartMenu;
  path.insert(path.end(), tail.begin(), tail.end());
  return path;
}

// The record the caller must have after the hang-up.
enum class Saved {
  kNone,      // the visit ended before the caller's record was loaded
  kNew,       // as created today: 500, the day's one hand still to play
  kHandTaken  // the day's hand counted; the bank as the board last showed it
};

struct PromptCase {
  const char* name;
  const char* emulation;      // DOOR.SYS line 20
  std::vector<Step> path;     // from the welcome screen to the prompt
  std::string prompt;         // shown at the prompt, before and after the keys
  std::string still_shown;    // shown once the keys are taken ("" = prompt)
  std::string keys;           // the prompt's own keys, kept out of the bad ones
  Saved saved;
};

void PrintTo(const PromptCase& c, std::ostream* os) { *os << c.name; }

const std::string kAlnum = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 ";
// Everything a line field takes as text (printable bytes and those above
// 127), and its editing keys (backspace, BEL and DEL).
std::string FieldKeys() {
  std::string keys = "\b\x07\x7f";
  for (int c = 32; c < 256; ++c) keys += static_cast<char>(c);
  return keys;
}

const PromptCase kCases[] = {
    // Any key goes on: the bad keys pass the welcome, the title and its
    // pause, and are ignored by the start menu.
    {"WelcomePressAnyKey", "GR", {}, "Press Any Key", "Play Today's Hands", "1234567AFKRS", Saved::kNew},
    {"DisplayQuestion", "NG", {}, "How shall we draw?", "", "CMA", Saved::kNone},
    {"StartMenu", "GR", Path({}), "Play Today's Hands", "", "1234567AFKR", Saved::kNew},
    {"ScoresMenu", "GR", Path({{"2", "Done With The Scores"}}), "Done With The Scores", "", "12345", Saved::kNew},
    {"ScoreCardPage", "GR", Path({{"2", "Done With The Scores"}, {"1", "]bort ***"}}), "]bort ***", "", kAlnum,
     Saved::kNew},
    {"MonthChooser", "GR", Path({{"2", "Done With The Scores"}, {"3", "Choose A Month"}}), "Choose A Month", "",
     "ABCDEFGHIJKLQ", Saved::kNew},
    {"HelpPage", "GR", Path({{"3", "for More"}}), "for More", "", kAlnum, Saved::kNew},
    {"FeedbackEntry", "GR", Path({{"F", "FeedBack To The Sysop"}}), "An empty line", "", FieldKeys(), Saved::kNew},
    {"FeedbackQuestion", "GR", Path({{"F", "FeedBack To The Sysop"}, {"Hello\r\r", "Send FeedBack"}}),
     "Send FeedBack", "", "YN", Saved::kNew},
    {"QuitBeforePlaying", "GR", Path({{"4", "without playing a hand"}}), "without playing a hand", "", "YN",
     Saved::kNew},
    {"BetStage", "GR", Path({{"1", "Pays Times The Bet"}}), "Lower/Raise Bet", "", " 2458QARFH", Saved::kHandTaken},
    {"HoldStage", "GR", Path({{"1", "Pays Times The Bet"}, {" ", "Hold Or Discard"}}), "Hold Or Discard", "",
     " 45679QA", Saved::kHandTaken},
    {"QuitGame", "GR", Path({{"1", "Pays Times The Bet"}, {"Q", "Quit Game"}}), "Quit Game", "", "YN",
     Saved::kHandTaken},
    {"GameFinished", "GR", Path({{"1", "Pays Times The Bet"}, {" ", "Hold Or Discard"}, {" ", "Game Finished"}}),
     "Game Finished", "", kAlnum, Saved::kHandTaken},
    {"MakeUpQuestion", "GR",
     Path({{"1", "Pays Times The Bet"}, {" ", "Hold Or Discard"}, {" ", "Game Finished"}, {"C", "Make-Up"}}),
     "Make-Up Missed Days?", "", "YN", Saved::kHandTaken},
    {"DayField", "GR",
     Path({{"1", "Pays Times The Bet"},
           {" ", "Hold Or Discard"},
           {" ", "Game Finished"},
           {"C", "Make-Up"},
           {"Y", "Enter Day Number"}}),
     "Enter Day Number", "", "0123456789\b\x07", Saved::kHandTaken},
    {"EndOfVisitPrompt", "GR",
     Path({{"1", "Pays Times The Bet"},
           {" ", "Hold Or Discard"},
           {" ", "Game Finished"},
           {"C", "Make-Up"},
           {"N", "See the scores before"}}),
     "See the scores before", "", "YN", Saved::kHandTaken},
};

// The screen's rows, but for those of the table's clock, which may tick.
std::vector<std::string> StillRows(const Screen& screen) {
  std::vector<std::string> rows;
  for (int r = 1; r <= screen.rows(); ++r) {
    const std::string row = screen.Row(r);
    rows.push_back(row.find("Time ") == std::string::npos ? row : "");
  }
  return rows;
}

class PromptBadKeys : public testing::TestWithParam<PromptCase> {};

TEST_P(PromptBadKeys, PromptStandsThenAHangUpEndsTheVisitAndSaves) {
  const PromptCase& c = GetParam();
  GameDir dir;
  const std::string others = PrepareBadKeysDoor(dir, c.emulation);
  Session game(BadKeysOptions(dir));
  game.Start();
  Terminal& caller = game.console();

  // 1. To the prompt, noting the bank whenever the board shows it.
  ASSERT_TRUE(caller.WaitForText(c.emulation == "NG"s ? "How shall we draw?" : "Press Any Key"));
  ASSERT_TRUE(caller.WaitForQuiet());
  std::optional<std::string> bank;
  for (const Step& step : c.path) {
    caller.Send(step.keys);
    ASSERT_TRUE(caller.WaitForText(step.wait_for)) << "on the way to " << c.name;
    ASSERT_TRUE(caller.WaitForQuiet());
    if (caller.screen().Text(8, 4, 5) == "Bank:") bank = Trim(caller.screen().Text(8, 11, 15));
  }
  ASSERT_TRUE(caller.screen().Contains(c.prompt));

  // 2. The bad keys: the prompt stands as it was drawn (or, for any key,
  // the game has gone on).
  const std::vector<std::string> before = StillRows(caller.screen());
  for (const std::string& part : BadKeys(c.keys)) caller.Send(part);
  ASSERT_TRUE(caller.WaitForQuiet(Duration(1000)));
  ASSERT_TRUE(game.running()) << caller.Describe();
  if (c.still_shown.empty()) {
    EXPECT_EQ(StillRows(caller.screen()), before) << caller.Describe();
  } else {
    ASSERT_TRUE(caller.WaitForText(c.still_shown)) << "after the bad keys";
  }

  // 3. The hang-up.
  caller.HangUp();
  ASSERT_TRUE(game.WaitForExit(Duration(5000)));
  EXPECT_EQ(game.exit_code(), 0);
  const std::vector<std::string> log = dir.ReadLines("QUORR-DR.LOG");
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[1].substr(0, 17), "IN: JOE CALLER 10");
  EXPECT_THAT(log[2], testing::MatchesRegex("OUT: [0-9][0-9]:[0-9][0-9] Carrier Dropped"));
  EXPECT_FALSE(dir.Exists(kFeedbackFile)) << "feedback written without a yes";

  // 4. The records: the other players untouched, the caller's as held.
  const std::vector<PlayerRecord> players = ReadPlayerFile(dir);
  std::string kept;
  int callers = 0;
  std::optional<PlayerRecord> joe;
  for (const PlayerRecord& r : players) {
    if (NameKey(r.name) == "JOE CALLER") {
      ++callers;
      joe = r;
    } else {
      kept += EncodePlayerRecord(r);
    }
  }
  EXPECT_EQ(kept, others);
  if (c.saved == Saved::kNone) {
    EXPECT_EQ(callers, 0);
    return;
  }
  ASSERT_EQ(callers, 1);
  EXPECT_EQ(joe->last_played, "03-15-2024");
  EXPECT_EQ(DayMark(*joe, 15), kDayPlayed);
  if (c.saved == Saved::kNew) {
    EXPECT_EQ(joe->score, kStartingMoney);
    EXPECT_EQ(joe->hands_left, 1);
    EXPECT_EQ(joe->hands_played, 0);
  } else {
    ASSERT_TRUE(bank.has_value());
    EXPECT_EQ(GroupThousands(std::to_string(MoneyToUnits(joe->score))), *bank);
    EXPECT_EQ(joe->hands_left, 0);
    EXPECT_EQ(joe->hands_played, 1);
  }
}

INSTANTIATE_TEST_SUITE_P(Prompts, PromptBadKeys, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<PromptCase>& info) { return info.param.name; });

}  // namespace
}  // namespace qd::test
