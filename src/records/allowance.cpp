#include "records/allowance.h"

#include "common/colours.h"
#include "common/retry.h"
#include "door/activity_log.h"
#include "door/drop_file.h"
#include "door/error_handler.h"
#include "door/input.h"
#include "door/line_control.h"
#include "door/screen.h"
#include "door/terminal.h"
#include "records/champion_file.h"
#include "records/day_check.h"
#include "records/player_file.h"
#include "records/player_lock.h"
#include "records/record_hooks.h"
#include "records/visit_state.h"

namespace qd {

using namespace colour;

DayStart StartKnownPlayerDay(PlayerRecord* record, std::int16_t hands_per_day, const Date& today) {
  DayStart start;
  if (record->last_played == FormatDate(today)) {
    // The same day again: hands played follows from the hands left, whatever
    // the record says (the data editor may have changed it).
    if (record->hands_left > 0) {
      record->hands_played = static_cast<std::int16_t>(hands_per_day - record->hands_left);
      start.can_play_today = true;
    }
    return start;
  }
  // Played ahead on an earlier day: that day's allowance, extra days used
  // included, stands.
  if (DayMark(*record, today.day) == kDayPlayed) return start;

  record->days_played = static_cast<std::int16_t>(record->days_played + 1);
  record->hands_left = hands_per_day;
  record->hands_played = 0;
  record->extra_days_used = 0;
  record->last_played = FormatDate(today);
  SetDayMark(record, today.day, kDayPlayed);
  start.can_play_today = true;
  start.record_changed = true;
  return start;
}

void LoadPlayer() {
  VisitState& visit = TheVisitState();
  CurrentPlayerState& current = TheCurrentPlayerState();

  if (!RunFileStep([] { return HoldPlayer(TheCallerInfo().player_name); })) ShowInGameElsewhere();
  // The record of the month the day check left in play. Another node may
  // have closed that month since (this caller's day check ran just before
  // midnight): the day check then runs again, and the visit plays the new
  // day.
  FoundPlayer found;
  while ((found = FindOrCreatePlayer(TheCallerInfo().player_name, visit.hands_per_day, visit.checked_date,
                                     KnownMonthInPlay(TheChampionRecord())))
             .month_moved_on)
    DayCheck();
  const Date today = visit.checked_date;
  UseFoundPlayer(found);
  visit.can_play_today = found.created;

  if (LeagueActive() && TheRecordHooks().find_league_node)
    visit.league_node = TheRecordHooks().find_league_node(visit.bbs_name_key);

  if (!found.created) {
    DayStart start = StartKnownPlayerDay(&current.record, visit.hands_per_day, today);
    visit.can_play_today = start.can_play_today;
    if (start.record_changed) WriteCurrentPlayer();
  }
  ResetSharingRetries();

  visit.missed_days_open = static_cast<std::int16_t>(CountOpenDays(current.record, 1, visit.today));
  visit.ahead_days_open = static_cast<std::int16_t>(
      CountOpenDays(current.record, visit.today + 1, DaysInMonthOf(today.month, today.year)));
}

void ShowPlayedToday() {
  ShowScreen(Screen::kPlayedToday, true);
  if (TheVisitState().extra_days_per_day <= TheCurrentPlayerState().record.extra_days_used)
    PrintAt("And Used All Extra Days", 10, 30, kCyan, kBlack);
  else
    PrintAt("And Have No Extra Days To Play", 10, 23, kCyan, kBlack);
  Pause(5, true);
  EndVisitFromDoor(kAlreadyPlayedToday);
}

void ShowInGameElsewhere() {
  ShowScreen(Screen::kInGameElsewhere, true);
  Pause(5, true);
  EndVisitFromDoor(kInGameOnAnotherNode);
}

}  // namespace qd
