// A month of visits on successive days, from the first run to the close of
// the month: playing, being refused, taking make-up and play-ahead days, and
// the files left behind, byte for byte. The table is stood in for by its
// effect on the record (the day's hands used, the money won or lost).
#include <gtest/gtest.h>

#include "common/files.h"
#include "door/config.h"
#include "door/drop_file.h"
#include "door/hooks.h"
#include "door/visit_clock.h"
#include "records/allowance.h"
#include "records/champion_file.h"
#include "records/day_check.h"
#include "records/player_file.h"
#include "records/records_fixture.h"
#include "records/run_state.h"
#include "records/visit_state.h"
#include "scores/end_visit.h"
#include "visit/end_of_play.h"
#include "visit/menus.h"

namespace qd {
namespace {

class VisitsTest : public test::RecordsTest {
 protected:
  VisitsTest() {
    test::WriteStandInScreens();
    TheDoorConfig().log_setting = "LOG";
  }

  // One visit by `caller` on `date`: the day check, the caller's record,
  // then a table for each of `tables` (what the hands of that table won)
  // with the end-of-play offer after each, answered by `keys`. Returns the
  // reason the activity log gives for the end of the visit.
  std::string Visit(const Date& date, const std::string& caller, int play_ahead_start_day,
                    const std::vector<int>& tables, const std::string& keys) {
    // Each visit is a run of its own: the records' state and the clock
    // start afresh, the configuration and the line stay.
    ResetRecordsRun();
    TheVisitClock() = VisitClock{};
    SetLeagueActive(false);
    TheDoorHooks().end_visit = [](int reason) { EndVisit(reason); };
    VisitState& visit = TheVisitState();
    visit.hands_per_day = 3;
    visit.extra_days_per_day = 1;
    visit.play_ahead_start_day = visit.play_ahead_start_day_configured = static_cast<std::int16_t>(play_ahead_start_day);
    TheCallerInfo().player_name = caller;
    platform_.clock.Set(date, 14 * 3600);
    platform_.line.input.clear();
    platform_.line.drawn.clear();
    platform_.line.Type(keys);
    std::size_t table = 0;
    try {
      RunUntilVisitEnds([&] {
        DayCheck();
        LoadPlayer();
        StartPlay();
        while (table < tables.size()) {
          PlayerRecord& record = TheCurrentPlayerState().record;
          record.hands_played = static_cast<std::int16_t>(record.hands_played + record.hands_left);
          record.hands_left = 0;
          record.score += MoneyFromUnits(tables[table++]);
          EndOfPlay();
        }
      });
      return "more tables than planned";
    } catch (const ProgramExit&) {
      EXPECT_EQ(table, tables.size()) << caller << " on " << FormatDate(date);
      EXPECT_TRUE(platform_.line.input.empty()) << caller << " on " << FormatDate(date);
      const std::string out = ReadLines("QUORR-DR.LOG", Share::kNone).back();
      return out.substr(out.find(' ', 5) + 1);  // after "OUT: HH:MM "
    }
  }

  bool CallerWasTold(const std::string& text) const {
    return test::SentText(platform_.line).find(text) != std::string::npos;
  }
};

PlayerRecord Expected(const std::string& name, int units, int days_played, int extra_days_used,
                      const std::string& last_played, std::vector<int> days) {
  PlayerRecord r;
  r.name = name;
  r.name.resize(30, ' ');
  r.score = MoneyFromUnits(units);
  r.days_played = static_cast<std::int16_t>(days_played);
  r.hands_left = 0;
  r.hands_played = 3;
  r.extra_days_used = static_cast<std::int16_t>(extra_days_used);
  r.last_played = last_played;
  for (int d : days) r.day_map[static_cast<std::size_t>(d - 1)] = 'X';
  return r;
}

TEST_F(VisitsTest, AMonthOfVisits) {
  // 1 March, the first run: BROWN plays; back the same day with nothing
  // open before the play-ahead day, BROWN is refused.
  EXPECT_EQ(Visit({2026, 3, 1}, "BROWN", 25, {100}, "N"), "Normal Exit");
  EXPECT_EQ(Visit({2026, 3, 1}, "BROWN", 25, {}, ""), "Already Played Today");
  EXPECT_TRUE(CallerWasTold("And Have No Extra Days To Play"));

  // From 2 March days ahead may be played: BROWN plays the 3rd in advance...
  EXPECT_EQ(Visit({2026, 3, 2}, "BROWN", 1, {20, 30}, "Y3\rN"), "Normal Exit");
  // ...and on the 3rd finds it played, with that day's extra day used.
  EXPECT_EQ(Visit({2026, 3, 3}, "BROWN", 1, {}, ""), "Already Played Today");
  EXPECT_TRUE(CallerWasTold("And Used All Extra Days"));

  // SMITH starts on the 10th and makes up the 3rd; back that day, refused.
  EXPECT_EQ(Visit({2026, 3, 10}, "SMITH", 25, {200, 50}, "Y3\rN"), "Normal Exit");
  EXPECT_EQ(Visit({2026, 3, 10}, "SMITH", 25, {}, ""), "Already Played Today");
  EXPECT_TRUE(CallerWasTold("And Used All Extra Days"));

  // On the 26th SMITH loses, makes up the 1st and wins; JONES starts, reaches
  // the same score and declines to make up a day.
  EXPECT_EQ(Visit({2026, 3, 26}, "SMITH", 25, {-300, 1000}, "Y1\rN"), "Normal Exit");
  EXPECT_EQ(Visit({2026, 3, 26}, "JONES", 25, {950}, "NN"), "Normal Exit");

  const PlayerRecord brown = Expected("BROWN", 650, 3, 1, "03-02-2026", {1, 2, 3});
  const PlayerRecord smith = Expected("SMITH", 1450, 4, 1, "03-26-2026", {1, 3, 10, 26});
  const PlayerRecord jones = Expected("JONES", 1450, 1, 0, "03-26-2026", {26});
  EXPECT_EQ(test::ReadPlayerFile(kPlayerFile), (std::vector<PlayerRecord>{brown, smith, jones}));

  // The first visit of April closes March: SMITH, who reached 1,450 first,
  // is last month's champion and stays the all-time champion.
  EXPECT_EQ(Visit({2026, 4, 5}, "JONES", 25, {0}, "NN"), "Normal Exit");

  EXPECT_EQ(test::FileBytes(PlayerArchiveName(3)),
            EncodePlayerRecord(smith) + EncodePlayerRecord(jones) + EncodePlayerRecord(brown));
  EXPECT_EQ(test::FileBytes(kPlayerFile), EncodePlayerRecord(Expected("JONES", 500, 1, 0, "04-05-2026", {5})));
  ChampionRecord champion;
  champion.last_month_name = smith.name;
  champion.last_month_score = MoneyFromUnits(1450);
  champion.month_date = "04-05-2026";
  champion.creation_day_number = 12844;  // 1 March 2026, counting 1 January 1991 as day 1
  champion.all_time_name = smith.name;
  champion.all_time_score = MoneyFromUnits(1450);
  champion.last_day_seen = 5;
  EXPECT_EQ(test::FileBytes(kChampionFile), EncodeChampionRecord(champion));
}

// A caller lost as the first visit of a month announces the close of the
// last one, with several nodes sharing the files: the close has not begun,
// and the closing procedure reads the champion file for the bulletins
// without waiting on the hold the interrupted step had on it (the hold went
// with the step). The next visit closes the month.
TEST_F(VisitsTest, ACallerLostAsTheMonthsCloseIsAnnouncedLeavesTheCloseToTheNextVisit) {
  TheDoorConfig().multi_node = true;
  TheDoorConfig().ansi_bulletin = "QDBULL.ANS";
  TheDoorConfig().ascii_bulletin = "QDBULL.ASC";
  EXPECT_EQ(Visit({2026, 3, 26}, "JONES", 25, {950}, "NN"), "Normal Exit");
  const std::string march = test::FileBytes(kPlayerFile);

  SetLineOpen(true);
  platform_.line.carrier_lost = true;
  EXPECT_EQ(Visit({2026, 4, 5}, "JONES", 25, {}, ""), "Carrier Dropped");
  EXPECT_EQ(test::FileBytes(kPlayerFile), march);
  EXPECT_FALSE(FileExists(PlayerArchiveName(3)));
  EXPECT_NE(test::FileBytes("QDBULL.ASC").find("JONES"), std::string::npos);

  platform_.line.carrier_lost = false;
  platform_.line.closed = false;
  TheWriterState().local_only = false;
  SetLineOpen(true);
  EXPECT_EQ(Visit({2026, 4, 5}, "JONES", 25, {0}, "NN"), "Normal Exit");
  EXPECT_EQ(test::FileBytes(PlayerArchiveName(3)), march);
}

}  // namespace
}  // namespace qd
