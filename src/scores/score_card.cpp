/*
 * Draws the score card: the title, the all-time and last-month champion lines, the column heads
 * and rules, then the ranked player file paged beneath through ShowRankedList with this file's
 * line printer. ShowScoreCard can save the caller's record first, so the list is read after that
 * save.
 */
#include "scores/score_card.h"

#include <string>

#include "common/colours.h"
#include "common/cp437.h"
#include "common/text.h"
#include "door/terminal.h"
#include "records/champion_file.h"
#include "records/player_file.h"
#include "scores/paging.h"
#include "scores/standings.h"

namespace qd {

namespace {

using namespace colour;

constexpr int kScoreWidth = 14;
constexpr int kDaysWidth = 7;

void PrintChampionLine(const ChampionLine& line, int row) {
  // A long name and score could start the line left of the screen.
  PrintAt(line.title, row, line.start < 1 ? 1 : line.start, kYellow, kUnchanged);
  PrintHere("is ", kLightRed, kUnchanged);
  PrintHere(line.name, kLightCyan, kUnchanged);
  PrintHere(" with ", kLightRed, kUnchanged);
  PrintHere(line.score, kLightCyan, kUnchanged);
}

void DrawFrame() {
  // The champion record as the visit read it, not the champion file reread as the bulletins do.
  const ChampionRecord& champion = TheChampionRecord();
  ClearScreen();
  PrintAt("- Quorrel Draw Score Card -", 1, 30, kWhite, kUnchanged);
  PrintAt(std::string(78, cp437::kUpperHalf), 2, 2, kGreen, kUnchanged);
  PrintChampionLine(AllTimeChampionLine(champion), 3);
  PrintAt(std::string(70, cp437::kHorizontal), 4, 5, kGreen, kUnchanged);
  PrintChampionLine(LastMonthChampionLine(champion), 5);
  PrintAt(std::string(78, cp437::kDoubleHorizontal), 6, 2, kGreen, kUnchanged);
  PrintAt("Rank     Player's                Total    Last    Days       Times    ", 7, 2, kCyan, kUnchanged);
  PrintAt(" ##       Name                   Score   Played  Played      Bankrupt ", 8, 2, kUnchanged, kUnchanged);
  PrintAt(std::string(78, cp437::kDoubleHorizontal), 9, 2, kGreen, kUnchanged);
  // Row 20's rule closes the frame just below the list rows 10 to 19.
  PrintAt(std::string(78, cp437::kUpperHalf), 20, 2, kUnchanged, kUnchanged);
}

void PrintPlayerLine(int place, const PlayerRecord& record, int row) {
  // Each column follows where the previous one ended, the score 14 wide and the days 7.
  PrintAt(RankLabel(place, -1, 1), row, 2, kWhite, kUnchanged);
  PrintHere(NameColumn(record), kLightCyan, kUnchanged);
  PrintHere(ScoreColumn(record.score, kScoreWidth), kWhite, kUnchanged);
  PrintHere(LastPlayedColumn(record), kLightRed, kUnchanged);
  PrintHere(RightAligned(std::to_string(record.days_played), kDaysWidth), kYellow, kUnchanged);
}

}  // namespace

void ShowScoreCard(bool save_first) {
  if (save_first) SavePlayer();
  DrawFrame();
  // Whether the caller aborted makes no difference: the score card ends either way.
  ShowRankedList(RankedPlayerFile(kPlayerFile), PrintPlayerLine);
}

}  // namespace qd
