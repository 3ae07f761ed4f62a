#include "visit/menus.h"

#include <functional>
#include <string>

#include "common/colours.h"
#include "common/money.h"
#include "common/text.h"
#include "door/activity_log.h"
#include "door/file_screens.h"
#include "door/input.h"
#include "door/line_control.h"
#include "door/screen.h"
#include "door/terminal.h"
#include "door/visit_clock.h"
#include "league/league_scores.h"
#include "league/league_screens.h"
#include "records/day_check.h"
#include "records/player_file.h"
#include "records/visit_state.h"
#include "scores/feedback.h"
#include "scores/month_history.h"
#include "scores/score_card.h"

namespace qd {

namespace {

using namespace colour;

// Draws a menu screen in hot-key mode and returns the key that stopped the
// drawing (or whatever key came last, or none).
Key DrawMenu(Screen screen, const std::string& hot_keys, const std::function<void()>& after_screen = {}) {
  WriterState& terminal = TheWriterState();
  terminal.hot_keys = hot_keys;
  terminal.hot_key_mode = true;
  ShowScreen(screen, true);
  // A hot key that stopped the drawing is kept: the lines drawn after the
  // screen would otherwise read over it.
  Key choice = terminal.last_key;
  if (after_screen) {
    after_screen();
    if (!Upper(choice).In(hot_keys)) choice = terminal.last_key;
  }
  terminal.hot_key_mode = false;
  return Upper(choice);
}

// The player's league entry, posted when the visit's play is over. A score
// beyond the 32-bit range is posted as the nearest 32-bit value. A month
// closed under the visit was closed with the league's scores of that month:
// its play is not posted into the new month's league files.
void PostLeagueEntry() {
  if (!LeagueActive()) return;
  const VisitState& visit = TheVisitState();
  const CurrentPlayerState& player = TheCurrentPlayerState();
  WhileRecordMonthInPlay([&] {
    PostLeagueScore(visit.bbs_name_key, visit.name_field_copy, MoneyToScore32(player.record.score),
                    player.record.days_played, static_cast<std::int16_t>(player.number), visit.league_node);
  });
}

// The scores menu's loop. Returns only when opened from the start menu.
void RunScoresMenu(bool from_start_menu) {
  bool draw = true;
  for (;;) {
    const Key choice = draw ? DrawMenu(Screen::kScoresMenu, "1234") : Upper(WaitKey(kLettersDigits));
    draw = true;
    if (choice == Key('1')) {
      ShowScoreCard(!from_start_menu);
    } else if (choice == Key('2')) {
      ShowLeagueStandings();
    } else if (choice == Key('3')) {
      ShowMonthHistory();
    } else if (choice == Key('4') && LeagueActive()) {
      ShowWhosWho();
    } else if (choice == Key('5')) {
      if (from_start_menu) return;
      EndVisitFromDoor(kNormalExit);
    } else {
      draw = false;
    }
  }
}

}  // namespace

void StartMenu() {
  bool draw = true;
  for (;;) {
    Key choice;
    if (draw) {
      UpdateSysopMode();
      choice = DrawMenu(Screen::kStartMenu, "1234567AFKR", SysopMode() ? ShowSysopLines : std::function<void()>{});
    } else {
      choice = Upper(WaitKey(kLettersDigits));
    }
    draw = true;
    if (choice == Key('1')) {
      ClearScreen();
      return;
    } else if (choice == Key('2')) {
      RunScoresMenu(true);
    } else if (choice == Key('3')) {
      ShowHelpFile(kWhite);
    } else if (choice == Key('4')) {
      QuitBeforePlaying();
    } else if (choice == Key('F')) {
      LeaveFeedback();
    } else if (choice == Key('R')) {
      if (SysopMode()) ReadFeedback();
    } else if (choice == Key('K')) {
      if (SysopMode()) KillFeedback();
    } else if (choice == Key('A')) {
      SwitchDisplayMode();
    } else {
      draw = false;
    }
  }
}

void ScoresMenu() {
  PostLeagueEntry();
  TheVisitClock().table_on_screen = false;
  RunScoresMenu(false);
}

void EndOfVisitPrompt() {
  TheVisitClock().table_on_screen = false;
  for (int row = 20; row <= 22; ++row) PrintAt(std::string(28, ' '), row, 5, kUnchanged, kBlack);
  ShowScreen(Screen::kSeeScores, false);
  for (;;) {
    const Key key = Upper(WaitKey(kLettersDigits));
    if (key == Key('Y')) {
      ScoresMenu();
    } else if (key == Key('N')) {
      PostLeagueEntry();
      ClearScreen();
      EndVisitFromDoor(kNormalExit);
    }
  }
}

void QuitBeforePlaying() {
  ShowScreen(Screen::kQuitBeforePlaying, false);
  for (;;) {
    const Key key = Upper(WaitKey(kLetters));
    if (key == Key('Y')) {
      ClearScreen();
      EndVisitFromDoor(kQuitBeforePlaying);
    }
    if (key == Key('N')) return;
  }
}

}  // namespace qd
