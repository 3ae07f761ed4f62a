#include "scores/month_history.h"

#include "common/colours.h"
#include "common/files.h"
#include "common/text.h"
#include "door/input.h"
#include "door/screen.h"
#include "door/terminal.h"
#include "records/player_file.h"
#include "records/player_record.h"
#include "scores/paging.h"
#include "scores/standings.h"

namespace qd {

namespace {

using namespace colour;

constexpr int kScoreWidth = 9;
constexpr int kDaysWidth = 12;
const std::string kChooserKeys = "ABCDEFGHIJKLQ";

// Screen 68 as a menu: a chooser key typed while it is drawn is taken at
// once, otherwise the next chooser key.
Key ChooseMonth() {
  WriterState& terminal = TheWriterState();
  terminal.hot_keys = kChooserKeys;
  terminal.hot_key_mode = true;
  ShowScreen(Screen::kMonthChooser, true);
  terminal.hot_key_mode = false;
  Key key = Upper(terminal.last_key);
  while (!key.In(kChooserKeys)) key = Upper(WaitKey(kLettersDigits));
  return key;
}

void PrintPlayerLine(int place, const PlayerRecord& record, int row) {
  PrintAt(RankLabel(place, -1, 2), row, 2, kWhite, kUnchanged);
  PrintHere(NameColumn(record), kLightCyan, kUnchanged);
  PrintHere(ScoreColumn(record.score, kScoreWidth), kWhite, kUnchanged);
  PrintHere(RightAligned(std::to_string(record.days_played), kDaysWidth), kYellow, kUnchanged);
}

// The archive month of a chooser key ("A" is 1 ... "L" is 12); 0 for Q.
int MonthOfKey(Key key) { return key == Key('Q') ? 0 : key.Character() - 'A' + 1; }

}  // namespace

void ShowMonthHistory() {
  for (;;) {
    const int month = MonthOfKey(ChooseMonth());
    if (month == 0) return;  // Q
    const std::string archive = PlayerArchiveName(month);
    // A month not archived yet: the chooser again, without a message.
    if (!FileExists(archive)) continue;
    ShowScreen(Screen::kMonthStandings, true);
    PrintAt(MonthName(month), 1, 50, kYellow, kUnchanged);
    if (!ShowRankedList(RankedPlayerFile(archive), PrintPlayerLine)) return;
  }
}

}  // namespace qd
