#include "visit/end_of_play.h"

#include <string>

#include "common/colours.h"
#include "common/text.h"
#include "door/activity_log.h"
#include "door/input.h"
#include "door/line_control.h"
#include "door/terminal.h"
#include "records/allowance.h"
#include "records/calendar.h"
#include "records/player_file.h"
#include "records/visit_state.h"
#include "visit/menus.h"

namespace qd {

namespace {

using namespace colour;

constexpr int kQuestionRow = 18;
constexpr int kDayFieldCol = 58;

// The calendar's question is over without a day: the question and the
// calendar's help below the frame go, and the closing prompt takes their
// place below the calendar.
[[noreturn]] void LeaveCalendar() {
  PrintAt(std::string(40, ' '), kQuestionRow, 20, kUnchanged, kBlack);
  EraseLines(20, 1, 23);
  EndOfVisitPrompt();
}

// Asks whether to take an extra day; returns on "Y", ends the visit on "N".
void AskForExtraDay(bool make_up) {
  if (make_up)
    PrintAt("Make-Up Missed Days?", kQuestionRow, 24, kLightRed, kBlack);
  else
    PrintAt("Play Days Ahead?", kQuestionRow, 26, kLightRed, kBlack);
  PrintHere(" [", kWhite, kUnchanged);
  PrintHere("Y", kLightRed, kUnchanged);
  PrintHere("]es / [", kWhite, kUnchanged);
  PrintHere("N", kLightRed, kUnchanged);
  PrintHere("]o", kWhite, kUnchanged);
  for (;;) {
    const Key key = Upper(WaitKey(kLettersDigits));
    if (key == Key('Y')) return;
    if (key == Key('N')) {
      if (TheVisitState().came_back_for_extra_days) EndVisitFromDoor(kAlreadyPlayedToday);
      LeaveCalendar();
    }
  }
}

// Reads day numbers until one names an open day up to `highest_day`; 0 or
// an empty field ends the visit.
int ReadExtraDay(bool make_up, int highest_day) {
  PrintAt(std::string(40, ' '), kQuestionRow, 20, kUnchanged, kBlack);
  PrintAt(make_up ? "Make-Up Day. " : "Play Ahead Day.", kQuestionRow, 22, kLightRed, kBlack);
  PrintAt("Enter Day Number:", kQuestionRow, 40, kLightRed, kUnchanged);
  const InputField day_field{.row = kQuestionRow,
                             .col = kDayFieldCol,
                             .fg = kWhite,
                             .bg = kBlack,
                             .length = 2,
                             .keys = kDigits,
                             .place_echo = true};
  for (;;) {
    int day = static_cast<int>(ReadNumber(ReadField(day_field)));
    if (day <= 0) LeaveCalendar();
    if (day <= highest_day && DayMark(TheCurrentPlayerState().record, day) == kDayOpen) return day;
    PrintAt("  ", kQuestionRow, kDayFieldCol, kUnchanged, kBlack);
  }
}

// Gives the chosen day a full allowance of hands and saves the record.
void TakeExtraDay(int day) {
  VisitState& visit = TheVisitState();
  PlayerRecord& record = TheCurrentPlayerState().record;
  SetDayMark(&record, day, kDayPlayed);
  visit.play_ahead_start_day = visit.play_ahead_start_day_configured;
  visit.day_in_play = static_cast<std::int16_t>(day);
  if (day < visit.today)
    --visit.missed_days_open;
  else
    --visit.ahead_days_open;
  ++record.extra_days_used;
  record.hands_played = 0;
  record.hands_left = visit.hands_per_day;
  ++record.days_played;
  ++visit.extra_days_this_visit;
  SavePlayer();
}

}  // namespace

void EndOfPlay() {
  VisitState& visit = TheVisitState();
  const PlayerRecord& record = TheCurrentPlayerState().record;
  SavePlayer();
  // Missed days are offered before days ahead.
  if (visit.missed_days_open > 0)
    visit.play_ahead_start_day = 32;
  else if (visit.today < visit.play_ahead_start_day || visit.ahead_days_open <= 0)
    EndOfVisitPrompt();
  if (visit.extra_days_per_day <= visit.extra_days_this_visit || visit.extra_days_per_day <= record.extra_days_used)
    EndOfVisitPrompt();

  const bool play_ahead = visit.today >= visit.play_ahead_start_day;
  const int highest_day = play_ahead ? DaysInMonth() : visit.today;
  ShowCalendar(play_ahead);
  const bool make_up = visit.missed_days_open > 0;
  AskForExtraDay(make_up);
  TakeExtraDay(ReadExtraDay(make_up, highest_day));
}

void StartPlay() {
  VisitState& visit = TheVisitState();
  const PlayerRecord& record = TheCurrentPlayerState().record;
  visit.name_field_copy = record.name;
  if (visit.can_play_today) return;

  visit.came_back_for_extra_days = true;
  if (visit.extra_days_per_day <= record.extra_days_used) ShowPlayedToday();
  if (visit.missed_days_open > 0) {
    PrintAt("You've Played Today, But Have Missed Days Available", 2, 15, kCyan, kBlack);
  } else if (visit.ahead_days_open > 0 && visit.today >= visit.play_ahead_start_day) {
    PrintAt("You've Played Today, But Can Play Days Ahead", 2, 18, kCyan, kBlack);
  } else {
    ShowPlayedToday();
  }
  EndOfPlay();
}

}  // namespace qd
