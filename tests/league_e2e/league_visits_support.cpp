/*
 * Drives the league tests' callers through the game by keys and builds the values those tests
 * expect. Each visit helper sends a menu key, then waits for text from the next screen and for
 * output to stop, so the following key meets a finished screen. PlayAndPost runs
 * PassWelcomeAndTitle and PlayOneHand in one stdio session and waits for the door to exit.
 * EntriesOf and Records cut a file into fixed-length records and decode each one. Ranked, Grouped
 * and the padding helpers rebuild the standings rows that the tests compare with the screen.
 */
#include <algorithm>

#include "common/money.h"
#include "door_e2e/stdio_door.h"
#include "league_e2e/league_visits.h"

namespace qd::test {
namespace {

// Pads on the left only; a string longer than `width` comes back whole, e.g. "7" at width 3 gives
// "  7".
std::string RightAligned(const std::string& s, size_t width) {
  return std::string(width > s.size() ? width - s.size() : 0, ' ') + s;
}

}  // namespace

void PlayOneHand(Terminal& caller, int raises) {
  caller.Send("1");
  ASSERT_TRUE(caller.WaitForText("Pays Times The Bet"));
  ASSERT_TRUE(caller.WaitForQuiet());
  // One '8' per raise from the lowest bet, then a blank.
  caller.Send(std::string(static_cast<size_t>(raises), '8') + " ");
  ASSERT_TRUE(caller.WaitForText("Hold Or Discard"));
  ASSERT_TRUE(caller.WaitForQuiet());
  caller.Send(" ");
  ASSERT_TRUE(caller.WaitForText("Game Finished."));
  caller.Send(" ");
  ASSERT_TRUE(caller.WaitForText("See the scores before"));
  ASSERT_TRUE(caller.WaitForQuiet());
}

void PlayAndPost(const GameDir& dir, const std::string& faketime, int raises, bool posts_from_scores_menu) {
  Session game(StdioOptions(dir, faketime));
  game.Start();
  Terminal& caller = game.console();
  ASSERT_NO_FATAL_FAILURE(PassWelcomeAndTitle(caller));
  ASSERT_NO_FATAL_FAILURE(PlayOneHand(caller, raises));
  // "y" answers the see-the-scores prompt and posts with the scores menu's "5"; "n" posts from the
  // end-of-visit prompt.
  if (posts_from_scores_menu) {
    caller.Send("y");
    ASSERT_TRUE(caller.WaitForText("Done With The Scores"));
    ASSERT_TRUE(caller.WaitForQuiet());
    caller.Send("5");
  } else {
    caller.Send("n");
  }
  ASSERT_TRUE(game.WaitForExit());
  EXPECT_EQ(game.exit_code(), 0);
}

void OpenScoresMenu(Terminal& caller) {
  caller.Send("2");
  ASSERT_TRUE(caller.WaitForText("Done With The Scores"));
  ASSERT_TRUE(caller.WaitForQuiet());
}

void ShowStandings(Terminal& caller) {
  caller.Send("2");
  ASSERT_TRUE(caller.WaitForText("Press Any Key to continue"));
  ASSERT_TRUE(caller.WaitForQuiet());
}

void LeaveFromScoresMenu(Session& game) {
  game.Send("5");
  ASSERT_TRUE(game.WaitForText("Back To The BBS"));
  ASSERT_TRUE(game.WaitForQuiet());
  game.Send("4");
  ASSERT_TRUE(game.WaitForText("Leave the game without playing a hand?"));
  game.Send("y");
  ASSERT_TRUE(game.WaitForExit());
  EXPECT_EQ(game.exit_code(), 0);
}

std::vector<Entry> EntriesOf(const GameDir& dir, const std::string& bbs) {
  const std::string bytes = dir.ReadFile(kPlayerFile);
  EXPECT_EQ(bytes.size() % kPlayerRecordLength, 0u) << bbs;
  std::vector<Entry> out;
  // A trailing partial record is skipped; the size check above reports it.
  for (size_t at = 0; at + kPlayerRecordLength <= bytes.size(); at += kPlayerRecordLength)
    out.push_back({UpperCase(bbs), DecodePlayerRecord(bytes.substr(at, kPlayerRecordLength))});
  return out;
}

std::vector<Entry> Ranked(std::vector<Entry> entries) {
  // A stable sort keeps entries with equal scores in the order given.
  std::stable_sort(entries.begin(), entries.end(),
                   [](const Entry& a, const Entry& b) { return a.player.score > b.player.score; });
  return entries;
}

std::vector<LeagueScoreRecord> Records(const std::string& bytes) {
  EXPECT_EQ(bytes.size() % kLeagueScoreRecordLength, 0u);
  std::vector<LeagueScoreRecord> out;
  for (size_t at = 0; at + kLeagueScoreRecordLength <= bytes.size(); at += kLeagueScoreRecordLength)
    out.push_back(DecodeLeagueScore(bytes.substr(at, kLeagueScoreRecordLength)));
  return out;
}

std::string UpperCase(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return s;
}

std::string WithoutTrailingBlanks(std::string s) {
  // On an all-blank string find_last_not_of gives npos, and npos + 1 wraps to 0, so the result is
  // "".
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

std::string Trimmed(const std::string& s) {
  std::string out = WithoutTrailingBlanks(s);
  return out.erase(0, out.find_first_not_of(' '));
}

std::string Padded(std::string s, size_t width) {
  // resize also cuts a longer string to `width`.
  s.resize(width, ' ');
  return s;
}

std::string Grouped(std::int64_t units) {
  std::string digits = std::to_string(units < 0 ? -units : units), out;
  for (size_t i = 0; i < digits.size(); ++i) {
    // A comma goes before each digit with a multiple of three digits after it: 1234567 has 7
    // digits, so commas come before i = 1 and i = 4, giving "1,234,567".
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return (units < 0 ? "-" : "") + out;
}

std::string StandingsRow(int place, const Entry& e) {
  // The place goes right-aligned in 3, the name is cut to 20 characters, the score goes in 11 and
  // the days in 10.
  return WithoutTrailingBlanks(" " + RightAligned(std::to_string(place), 3) + ".  " + e.player.name.substr(0, 20) +
                               RightAligned(Grouped(MoneyToUnits(e.player.score)), 11) +
                               RightAligned(std::to_string(e.player.days_played), 10) + "    " + e.bbs);
}

}  // namespace qd::test
