// The start of a player's day, the counts of open days, and the screen of a
// caller who has nothing left to play.
#include "records/allowance.h"

#include <gtest/gtest.h>

#include "door/activity_log.h"
#include "door/drop_file.h"
#include "records/champion_file.h"
#include "records/day_check.h"
#include "records/player_file.h"
#include "records/record_hooks.h"
#include "records/visit_state.h"
#include "records_fixture.h"

namespace qd {
namespace {

using test::Player;

// Day 10 is index 9 in the zero-based day_map string and day 10 for DayMark.
const Date kToday{2026, 3, 10};

TEST(DayStartTest, KnownPlayersDayStart) {
  struct Case {
    const char* what;
    std::string last_played;
    char today_mark;
    std::int16_t hands_left, hands_played, extra_days_used;
    bool can_play, changed;
    std::int16_t hands_left_after, hands_played_after, extra_days_used_after, days_played_after;
  };
  // In "back today", hands played becomes 20 - 7 = 13, where 20 is the daily count passed to
  // StartKnownPlayerDay. In a new day, hands are reset to 20, hands played and extra days to 0,
  // and days played goes from 5 to 6.
  const Case cases[] = {
      // Same day, hands left: hands played follows from them, whatever was stored.
      {"back today", "03-10-2026", 'X', 7, 1, 1, true, false, 7, 13, 1, 5},
      {"back today, all hands used", "03-10-2026", 'X', 0, 20, 1, false, false, 0, 20, 1, 5},
      // Today was played ahead on an earlier day: nothing changes at all.
      {"played ahead", "03-08-2026", 'X', 0, 20, 2, false, false, 0, 20, 2, 5},
      {"new day", "03-08-2026", 'O', 0, 20, 2, true, true, 20, 0, 0, 6},
      {"new day after a month's pause", "02-10-2026", 'O', 3, 17, 0, true, true, 20, 0, 0, 6},
  };
  for (const Case& c : cases) {
    PlayerRecord r = Player("SMITH", 500);
    r.days_played = 5;
    r.last_played = c.last_played;
    // 'X' marks today as played already and 'O' as open; every case expects 'X' after the call.
    r.day_map[9] = c.today_mark;
    r.hands_left = c.hands_left;
    r.hands_played = c.hands_played;
    r.extra_days_used = c.extra_days_used;
    DayStart start = StartKnownPlayerDay(&r, 20, kToday);
    EXPECT_EQ(start.can_play_today, c.can_play) << c.what;
    EXPECT_EQ(start.record_changed, c.changed) << c.what;
    EXPECT_EQ(r.hands_left, c.hands_left_after) << c.what;
    EXPECT_EQ(r.hands_played, c.hands_played_after) << c.what;
    EXPECT_EQ(r.extra_days_used, c.extra_days_used_after) << c.what;
    EXPECT_EQ(r.days_played, c.days_played_after) << c.what;
    EXPECT_EQ(DayMark(r, 10), 'X') << c.what;
    // last_played takes today's MM-DD-YYYY only when the record changed.
    EXPECT_EQ(r.last_played, c.changed ? "03-10-2026" : c.last_played) << c.what;
  }
}

class LoadPlayerTest : public test::RecordsTest {
 protected:
  // The checked date is set equal to the clock's date, with 20 hands a day, so LoadPlayer sees a
  // visit at 10:00 of that day.
  void Visit(const Date& today, const std::string& caller) {
    platform_.clock.Set(today, 10 * 3600);
    TheCallerInfo().player_name = caller;
    TheVisitState().hands_per_day = 20;
    TheVisitState().today = static_cast<std::int16_t>(today.day);
    TheVisitState().checked_date = today;
    LoadPlayer();
  }
};

TEST_F(LoadPlayerTest, NewPlayerCountsTheDaysBeforeTodayAsMissed) {
  struct Case {
    Date today;
    int missed, ahead;
  };
  // Missed is the days before today and ahead the days after it in the month. For example, 10
  // March gives 9 and 31 - 10 = 21, and 28 February 2026 gives 27 and 0.
  const Case cases[] = {{{2026, 3, 10}, 9, 21}, {{2026, 3, 1}, 0, 30}, {{2026, 2, 28}, 27, 0}, {{2026, 4, 30}, 29, 0}};
  for (const Case& c : cases) {
    // The player file is emptied before each case, so the newcomer is always record number 1.
    test::WriteFileBytes(kPlayerFile, "");
    Visit(c.today, "NEWCOMER");
    EXPECT_TRUE(TheVisitState().can_play_today);
    EXPECT_EQ(TheCurrentPlayerState().number, 1);
    EXPECT_EQ(TheVisitState().missed_days_open, c.missed) << FormatDate(c.today);
    EXPECT_EQ(TheVisitState().ahead_days_open, c.ahead) << FormatDate(c.today);
  }
}

TEST_F(LoadPlayerTest, KnownPlayersNewDayIsWrittenAtItsNumber) {
  // The map marks days 1, 2, 8 and 9 as played, so the open days before the 10th are days 3 to 7,
  // 5 of them, and the days after it are 11 to 31, 21 of them.
  PlayerRecord smith = Player("SMITH", 640, "XXOOOOOXXOOOOOOOOOOOOOOOOOOOOOO");
  smith.last_played = "03-09-2026";
  smith.hands_left = 0;
  smith.hands_played = 20;
  smith.extra_days_used = 1;
  test::WritePlayers(kPlayerFile, {Player("JONES", 10), smith});

  // The caller's name differs in case from the stored "SMITH" and still finds record 2.
  Visit(kToday, "Smith");

  EXPECT_TRUE(TheVisitState().can_play_today);
  EXPECT_EQ(TheCurrentPlayerState().number, 2);
  PlayerRecord expected = smith;
  expected.days_played = 2;
  expected.hands_left = 20;
  expected.hands_played = 0;
  expected.extra_days_used = 0;
  expected.last_played = "03-10-2026";
  expected.day_map = "XXOOOOOXXXOOOOOOOOOOOOOOOOOOOOO";
  EXPECT_EQ(TheCurrentPlayerState().record, expected);
  // The new day replaces record 2 in place instead of being appended.
  EXPECT_EQ(test::ReadPlayerFile(kPlayerFile)[1], expected);
  EXPECT_EQ(TheVisitState().missed_days_open, 5);
  EXPECT_EQ(TheVisitState().ahead_days_open, 21);
}

// The caller's day check found March in play just before midnight; another
// node closed March before the lookup. The day check runs again, and the
// caller plays 1 April in April's file (nothing of March is touched).
TEST_F(LoadPlayerTest, ALookupAfterAnotherNodeClosedTheMonthPlaysTheNewDay) {
  // On disk April is in play, while the visit state still holds March and a day check of 31 March.
  // The clock is five seconds past midnight on 1 April.
  test::WriteChampion(FirstRunChampionRecord({2026, 4, 1}));
  test::WritePlayers(kPlayerFile, {Player("ADAMS", 500)});
  test::WritePlayers(PlayerArchiveName(3), {Player("SMITH", 900)});
  TheChampionRecord() = FirstRunChampionRecord({2026, 3, 1});
  TheVisitState().checked_date = {2026, 3, 31};
  TheVisitState().today = 31;
  platform_.clock.Set({2026, 4, 1}, 5);
  TheCallerInfo().player_name = "Smith";
  TheVisitState().hands_per_day = 20;

  LoadPlayer();

  EXPECT_EQ(TheVisitState().today, 1);
  EXPECT_EQ(TheVisitState().day_in_play, 1);
  EXPECT_EQ(TheCurrentPlayerState().number, 2);
  const PlayerRecord expected = NewPlayerRecord("Smith", 20, {2026, 4, 1});
  EXPECT_EQ(TheCurrentPlayerState().record, expected);
  // Smith is new in April, so the record is appended after ADAMS with the name as typed.
  EXPECT_EQ(test::ReadPlayerFile(kPlayerFile), (std::vector<PlayerRecord>{Player("ADAMS", 500), expected}));
  EXPECT_EQ(test::ReadPlayerFile(PlayerArchiveName(3)), std::vector<PlayerRecord>{Player("SMITH", 900)});
}

TEST_F(LoadPlayerTest, LeagueNodeIsLookedUpOnlyWhenTheLeagueIsActive) {
  int lookups = 0;
  TheRecordHooks().find_league_node = [&](const std::string&) {
    ++lookups;
    return std::int16_t{0};
  };
  // With the league inactive, no lookup is made; after SetLeagueActive(true), one visit makes
  // exactly one.
  Visit(kToday, "SMITH");
  EXPECT_EQ(lookups, 0);
  SetLeagueActive(true);
  Visit(kToday, "SMITH");
  EXPECT_EQ(lookups, 1);
}

class PlayedTodayTest : public test::RecordsTest {
 protected:
  PlayedTodayTest() {
    test::WriteStandInScreens();
    // Throwing ProgramExit stops the screen at the point of ending, after the reason is stored,
    // and the test expects that throw.
    TheDoorHooks().end_visit = [this](int r) {
      reason_ = r;
      throw ProgramExit{0};
    };
  }
  int reason_ = 0;
};

TEST_F(PlayedTodayTest, SaysWhyAndEndsTheVisit) {
  struct Case {
    std::int16_t extra_days_per_day, extra_days_used;
    int col;
    std::string text;
  };
  // The shorter "No Extra Days" line appears only when fewer extra days are used than allowed (1
  // of 2). Equal, over or zero allowances all give "Used All Extra Days", which starts at column
  // 30 instead of 23.
  const Case cases[] = {
      {2, 2, 30, "And Used All Extra Days"},
      {2, 3, 30, "And Used All Extra Days"},
      {2, 1, 23, "And Have No Extra Days To Play"},
      {0, 0, 30, "And Used All Extra Days"},
  };
  for (const Case& c : cases) {
    TheVisitState().extra_days_per_day = c.extra_days_per_day;
    TheCurrentPlayerState().record.extra_days_used = c.extra_days_used;
    // Resetting the reason keeps a case that never ends the visit from passing on the previous
    // case's reason.
    reason_ = 0;
    EXPECT_THROW(RunUntilVisitEnds(ShowPlayedToday), ProgramExit);
    EXPECT_EQ(reason_, kAlreadyPlayedToday);
    EXPECT_EQ(platform_.Row(10).substr(static_cast<std::size_t>(c.col - 1), c.text.size()), c.text);
    // Attribute 0x03 is foreground 3 on background 0.
    EXPECT_EQ(platform_.console.At(10, c.col).attr, 0x03);
  }
}

}  // namespace
}  // namespace qd
