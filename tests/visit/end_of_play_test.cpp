// The offer of extra days after the day's hands, and the start of play of a
// caller who comes back with today's hands used up.
#include "visit/end_of_play.h"

#include <gtest/gtest.h>

#include "common/files.h"
#include "door/activity_log.h"
#include "door/config.h"
#include "records/player_file.h"
#include "records/records_fixture.h"
#include "records/visit_state.h"

namespace qd {
namespace {

// How the step ended, told by the visit's line in the activity log: after
// the end-of-visit prompt (answered "N" by the tests) a normal exit; a
// returning caller who declines leaves as "Already Played Today".
enum class Ending { kExtraDayTaken, kEndOfVisitPrompt, kAlreadyPlayedToday, kOther };

// Sets up a visit on day 10 with 20 hands a day and at most 2 extra days a day, runs one
// end-of-play step against typed keys, and tells how the step ended from the activity log's last
// line.
class EndOfPlayTest : public test::RecordsTest {
 protected:
  EndOfPlayTest() {
    test::WriteStandInScreens();
    platform_.clock.Set(Date{2026, 3, 10}, 15 * 3600);
    TheDoorConfig().log_setting = "LOG";
    VisitState& visit = TheVisitState();
    visit.today = 10;
    visit.day_in_play = 10;
    visit.hands_per_day = 20;
    visit.extra_days_per_day = 2;
    // With the play-ahead day at 31, past today, days ahead are offered only after a test lowers
    // it; missed days need no such setting.
    visit.play_ahead_start_day = visit.play_ahead_start_day_configured = 31;
  }
  // Player record 2 of the file, with today's hands used up.
  void SetPlayer(const std::string& day_map, std::int16_t extra_days_used = 0) {
    PlayerRecord r = test::Player("SMITH", 640, day_map);
    r.days_played = 4;
    r.hands_left = 0;
    r.hands_played = 20;
    r.extra_days_used = extra_days_used;
    r.last_played = "03-10-2026";
    // JONES goes first so SMITH is record index 1, the one the tests read back from the player
    // file.
    test::WritePlayers(kPlayerFile, {test::Player("JONES", 10), r});
    UseFoundPlayer(FindOrCreatePlayer("SMITH", 20, Date{2026, 3, 10}));
    // Missed days are counted over days 1 to 10 and days ahead over 11 to 31; kMissedDays gives 6
    // and 21.
    TheVisitState().missed_days_open = static_cast<std::int16_t>(CountOpenDays(r, 1, 10));
    TheVisitState().ahead_days_open = static_cast<std::int16_t>(CountOpenDays(r, 11, 31));
  }

  // A step that returns, rather than throwing ProgramExit, means an extra day was taken; every
  // other ending is sorted by the visit's log line.
  Ending Run(void (*step)(), const std::string& keys) {
    platform_.line.Type(keys);
    try {
      RunUntilVisitEnds(step);
      return Ending::kExtraDayTaken;
    } catch (const ProgramExit&) {
      const std::string out = ReadLines("QUORR-DR.LOG", Share::kNone).back();
      if (out.ends_with(" Normal Exit")) return Ending::kEndOfVisitPrompt;
      if (out.ends_with(" Already Played Today")) return Ending::kAlreadyPlayedToday;
      return Ending::kOther;
    }
  }

  std::string Text(int row, int col, std::size_t n) const {
    return platform_.Row(row).substr(static_cast<std::size_t>(col - 1), n);
  }
};

// Index 0 is day 1, so the open days before today are 3, 4, 6, 7, 8 and 9.
const std::string kMissedDays = "XXOOXOOOOXOOOOOOOOOOOOOOOOOOOOO";  // 1, 2, 5, 10 played
const std::string kUpToToday = "XXXXXXXXXXOOOOOOOOOOOOOOOOOOOOO";

TEST_F(EndOfPlayTest, MakeUpDayTakesOnlyOpenDaysUpToToday) {
  SetPlayer(kMissedDays);
  // The play-ahead day is lowered to 1 here, yet the make-up offer is still the one made, since
  // missed days are open.
  TheVisitState().play_ahead_start_day = TheVisitState().play_ahead_start_day_configured = 1;
  // Y; 25 is after today (missed days come first); 5 was played; 3 is open.
  EXPECT_EQ(Run(EndOfPlay, "Y25\r5\r3\r"), Ending::kExtraDayTaken);
  EXPECT_EQ(Text(18, 22, 13), "Make-Up Day. ");
  EXPECT_EQ(Text(18, 40, 17), "Enter Day Number:");
  EXPECT_EQ(Text(12, 38, 4), "25 U");  // make-up mode: days after today unplayable

  const VisitState& visit = TheVisitState();
  // Taking day 3 closes one missed day (6 to 5) and leaves the 21 days ahead untouched.
  EXPECT_EQ(visit.day_in_play, 3);
  EXPECT_EQ(visit.missed_days_open, 5);
  EXPECT_EQ(visit.ahead_days_open, 21);
  EXPECT_EQ(visit.extra_days_this_visit, 1);
  EXPECT_EQ(visit.play_ahead_start_day, 1);
  // Day 3 is marked played, days_played goes from 4 to 5, and the hands are reset to a full day of
  // 20.
  PlayerRecord expected = test::Player("SMITH", 640, "XXXOXOOOOXOOOOOOOOOOOOOOOOOOOOO");
  expected.days_played = 5;
  expected.hands_left = 20;
  expected.hands_played = 0;
  expected.extra_days_used = 1;
  expected.last_played = "03-10-2026";
  EXPECT_EQ(TheCurrentPlayerState().record, expected);
  EXPECT_EQ(test::ReadPlayerFile(kPlayerFile)[1], expected);
}

TEST_F(EndOfPlayTest, PlayAheadDayFromTheConfiguredDay) {
  SetPlayer(kUpToToday);
  // Day 10 is today, so the offer is for days ahead; taking day 31 leaves 20 of the 21 open.
  TheVisitState().play_ahead_start_day = TheVisitState().play_ahead_start_day_configured = 10;
  EXPECT_EQ(Run(EndOfPlay, "Y31\r"), Ending::kExtraDayTaken);
  EXPECT_EQ(Text(14, 32, 4), "31 O");  // play-ahead mode: the real marks
  EXPECT_EQ(DayMark(TheCurrentPlayerState().record, 31), 'X');
  EXPECT_EQ(TheVisitState().ahead_days_open, 20);
  EXPECT_EQ(TheVisitState().day_in_play, 31);
}

TEST_F(EndOfPlayTest, QuestionTexts) {
  // Left unanswered until the idle limit; the caller was sent the question.
  SetPlayer(kMissedDays);
  EXPECT_EQ(Run(EndOfPlay, ""), Ending::kOther);
  EXPECT_NE(test::SentText(platform_.line).find("Make-Up Missed Days? [Y]es / [N]o"), std::string::npos);
  // The output is cleared so the second search only sees what the second run sent.
  platform_.line.drawn.clear();
  SetPlayer(kUpToToday);
  // Only the working play-ahead day is lowered, the configured one stays 31, and still the
  // play-ahead question is asked.
  TheVisitState().play_ahead_start_day = 5;
  EXPECT_EQ(Run(EndOfPlay, ""), Ending::kOther);
  EXPECT_NE(test::SentText(platform_.line).find("Play Days Ahead? [Y]es / [N]o"), std::string::npos);
}

TEST_F(EndOfPlayTest, WaysOutOfTheOffer) {
  struct Case {
    const char* what;
    std::string day_map;
    std::int16_t extra_days_used, extra_days_this_visit, play_ahead_start_day;
    bool came_back;
    std::string keys;
    Ending ending;
  };
  // Two used extra days reach extra_days_per_day. In "QNN" the first N declines the offer; in "7n"
  // a lower-case n declines for a caller who came back; day 0 and an empty number leave without a
  // day taken.
  const Case cases[] = {
      // Every "N" at the end is the answer to the end-of-visit prompt.
      {"no missed days, before the play-ahead day", kUpToToday, 0, 0, 11, false, "N", Ending::kEndOfVisitPrompt},
      {"whole month played", std::string(31, 'X'), 0, 0, 1, false, "N", Ending::kEndOfVisitPrompt},
      {"extra days of today used up", kMissedDays, 2, 0, 31, false, "N", Ending::kEndOfVisitPrompt},
      {"extra days of this visit used up", kMissedDays, 0, 2, 31, false, "N", Ending::kEndOfVisitPrompt},
      {"no", kMissedDays, 0, 0, 31, false, "QNN", Ending::kEndOfVisitPrompt},
      {"no from a caller who came back", kMissedDays, 0, 0, 31, true, "7n", Ending::kAlreadyPlayedToday},
      {"day 0", kMissedDays, 0, 0, 31, false, "Y0\rN", Ending::kEndOfVisitPrompt},
      {"empty day number", kMissedDays, 0, 0, 31, false, "y\rN", Ending::kEndOfVisitPrompt},
  };
  for (const Case& c : cases) {
    SetPlayer(c.day_map, c.extra_days_used);
    VisitState& visit = TheVisitState();
    visit.extra_days_this_visit = c.extra_days_this_visit;
    visit.play_ahead_start_day = visit.play_ahead_start_day_configured = c.play_ahead_start_day;
    visit.came_back_for_extra_days = c.came_back;
    EXPECT_EQ(Run(EndOfPlay, c.keys), c.ending) << c.what;
    // Every key typed is consumed, so a case that stops early or waits for more keys fails here.
    EXPECT_TRUE(platform_.line.input.empty()) << c.what;
    // The day's state was saved before anything was offered.
    EXPECT_EQ(test::ReadPlayerFile(kPlayerFile)[1], TheCurrentPlayerState().record) << c.what;
  }
}

TEST_F(EndOfPlayTest, ReturningCallerStart) {
  struct Case {
    const char* what;
    std::string day_map;
    std::int16_t extra_days_used, play_ahead_start_day;
    std::string keys;
    Ending ending;
    int row, col;
    std::string text;
  };
  // A caller who comes back with no hands left is offered the same extra days; the texts on row 10
  // are only checked where the offer cannot be made.
  const Case cases[] = {
      {"missed days", kMissedDays, 0, 31, "Y3\r", Ending::kExtraDayTaken, 0, 0, ""},
      {"days ahead", kUpToToday, 0, 10, "Y12\r", Ending::kExtraDayTaken, 0, 0, ""},
      {"extra days used up", kMissedDays, 2, 31, "", Ending::kAlreadyPlayedToday, 10, 30, "And Used All Extra Days"},
      {"nothing open yet", kUpToToday, 0, 11, "", Ending::kAlreadyPlayedToday, 10, 23,
       "And Have No Extra Days To Play"},
  };
  for (const Case& c : cases) {
    SetPlayer(c.day_map, c.extra_days_used);
    VisitState& visit = TheVisitState();
    // can_play_today false is what sends StartPlay to the offer rather than the table.
    visit.can_play_today = false;
    visit.came_back_for_extra_days = false;
    visit.extra_days_this_visit = 0;
    visit.play_ahead_start_day = visit.play_ahead_start_day_configured = c.play_ahead_start_day;
    EXPECT_EQ(Run(StartPlay, c.keys), c.ending) << c.what;
    EXPECT_TRUE(visit.came_back_for_extra_days) << c.what;
    // Both paths of StartPlay copy the record's name into name_field_copy.
    EXPECT_EQ(visit.name_field_copy, TheCurrentPlayerState().record.name) << c.what;
    if (!c.text.empty()) {
      EXPECT_EQ(Text(c.row, c.col, c.text.size()), c.text) << c.what;
    }
  }
}

// With hands left the caller is never offered extra days, so came_back_for_extra_days stays false
// and the step returns as if a day were taken.
TEST_F(EndOfPlayTest, CallerWithHandsGoesStraightToTheTable) {
  SetPlayer(kMissedDays);
  TheVisitState().can_play_today = true;
  EXPECT_EQ(Run(StartPlay, ""), Ending::kExtraDayTaken);
  EXPECT_FALSE(TheVisitState().came_back_for_extra_days);
  EXPECT_EQ(TheVisitState().name_field_copy, TheCurrentPlayerState().record.name);
}

}  // namespace
}  // namespace qd
