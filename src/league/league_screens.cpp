#include "league/league_screens.h"

#include <algorithm>
#include <functional>

#include "common/colours.h"
#include "common/files.h"
#include "common/retry.h"
#include "common/text.h"
#include "door/config.h"
#include "door/error_handler.h"
#include "door/input.h"
#include "door/screen.h"
#include "door/terminal.h"
#include "league/league_scores.h"

namespace qd {
namespace {

using namespace colour;

// Text from a league file as a caller may see it: at most `width`
// characters, no control characters that could drive the terminal.
std::string Shown(std::string_view text, std::size_t width) { return Harmless(text.substr(0, width)); }

// The same, filled with spaces to exactly `width` characters.
std::string Column(std::string_view text, std::size_t width) {
  std::string out = Shown(text, width);
  out.resize(width, ' ');
  return out;
}

// The lines of a small text file; none when it does not exist.
std::vector<std::string> ReadTextLines(const std::string& name) {
  return RunFileStep([&] { return FileExists(name) ? ReadLines(name, SharedMode()) : std::vector<std::string>(); });
}

std::vector<WhosWhoRecord> ReadMemberList() {
  std::vector<std::string> raw = RunFileStep([] {
    if (!FileExists(kWhosWhoFile)) return std::vector<std::string>();
    return RecordFile(kWhosWhoFile, kWhosWhoRecordLength, SharedMode(), false).ReadAllRecords();
  });
  std::vector<WhosWhoRecord> out;
  for (const std::string& r : raw) out.push_back(DecodeWhosWho(r));
  return out;
}

// The pause between pages: screen 19 and a key. False when the caller
// aborts with "A"; otherwise the prompt and the list rows are blanked.
bool NextPage(int first_row, int last_row) {
  ShowScreen(Screen::kMore, false);
  if (Upper(WaitKey(kLettersDigits)) == Key('A')) return false;
  PrintAt(std::string(28, ' '), 23, 26, kUnchanged, kUnchanged);
  PrintHere("", kUnchanged, kBlack);
  EraseLines(first_row, 1, last_row);
  return true;
}

void ClosingPrompt() {
  PrintAt("* ", 23, 25, kLightRed, kUnchanged);
  PrintHere("Press ", kWhite, kUnchanged);
  PrintHere("Any Key ", kYellow, kUnchanged);
  PrintHere("to continue", kWhite, kUnchanged);
  PrintHere(" *", kLightRed, kUnchanged);
  WaitKey(kLettersDigits);
  PrintAt(std::string(29, ' '), 23, 25, kUnchanged, kUnchanged);
}

// Where a list is written and how it pages.
struct ListLayout {
  int first_row;   // row of the first entry of a page
  int col;         // column of each row's first text
  int per_page;
  int erase_last;  // the last row blanked between pages
};

// Writes `count` rows, the texts of row n (1-based) from `texts(n)` in
// white, pausing between pages, then the closing prompt. An abort at a
// pause returns at once, without the prompt.
void ShowList(std::size_t count, const ListLayout& layout,
              const std::function<std::vector<std::string>(std::size_t)>& texts) {
  int row = 0;
  for (std::size_t n = 1; n <= count; ++n) {
    ++row;
    std::vector<std::string> t = texts(n);
    PrintAt(t[0], layout.first_row + row - 1, layout.col, kWhite, kUnchanged);
    for (std::size_t i = 1; i < t.size(); ++i) PrintHere(t[i], kWhite, kUnchanged);
    if (n % static_cast<std::size_t>(layout.per_page) == 0 && n != count) {
      if (!NextPage(layout.first_row, layout.erase_last)) return;
      row = 0;
    }
  }
  ClosingPrompt();
}

}  // namespace

// A score wider than its 11 columns (from 1,000,000,000) takes the room it
// needs from the leading spaces of the days column, so the BBS name stays
// in its place and the row within the screen.
std::vector<std::string> StandingsRowTexts(int place, const LeagueScoreRecord& entry) {
  std::string score = LeagueScoreText(entry.score);
  std::size_t days_width = 10 - std::min<std::size_t>(score.size() > 11 ? score.size() - 11 : 0, 10);
  return {RankLabel(place, 0, 2), Column(entry.player_name, 20), RightAligned(score, 11),
          RightAligned(std::to_string(entry.days_played), static_cast<int>(days_width)), "    " + Shown(Trim(entry.bbs_name), 25)};
}

std::vector<std::string> WhosWhoRowTexts(const WhosWhoRecord& member) {
  return {Column(member.line2, 24), "  " + Column(member.line3, 18), "  " + Column(member.line5, 19),
          "  " + Column(member.line4, 13)};
}

void ShowLeagueStandings() {
  // 1. and 2. The time of the last merge and last month's champion.
  std::vector<std::string> stamp = ReadTextLines(kTimeStampFile);
  std::string update = stamp.empty() ? "Not Updated" : Trim(stamp.front());
  std::vector<std::string> champion = ReadTextLines(kLeagueChampionFile);
  champion.resize(4);
  // 3. and 4. The screen and the champion, each text cut to its width in
  // the champion file so that a foreign file cannot run over the row.
  ShowScreen(Screen::kLeagueStandings, true);
  const int champion_cols[] = {8, 31, 47, 54};
  const std::size_t champion_widths[] = {20, 14, 6, 25};
  for (int i = 0; i < 4; ++i) PrintAt(Shown(champion[i], champion_widths[i]), 5, champion_cols[i], kYellow, kUnchanged);
  // 5. The update line, kept inside the frame (column 78 at most).
  PrintAt("Last InterBBS Update was ", 3, 15, kYellow, kUnchanged);
  PrintHere("on ", kLightRed, kUnchanged);
  PrintHere(std::string(1, ' ') + Shown(update, 35), kLightCyan, kUnchanged);
  // 6. The league ranking of the master score file.
  std::vector<LeagueScoreRecord> entries = ReadLeagueScores(kMasterFile);
  ResetSharingRetries();
  std::vector<std::size_t> ranking = RankLeague(entries);
  // 7. to 9. Twelve places a page on rows 10 to 21, then the closing prompt.
  ShowList(ranking.size(), ListLayout{10, 2, 12, 21}, [&](std::size_t place) {
    return StandingsRowTexts(static_cast<int>(place), entries[ranking[place - 1]]);
  });
}

void ShowWhosWho() {
  // 1. and 2.
  ShowScreen(Screen::kLeagueMembers, true);
  std::vector<WhosWhoRecord> members = ReadMemberList();
  ResetSharingRetries();
  // 3. and 4. Fourteen members a page on rows 7 to 20, then the closing
  // prompt.
  ShowList(members.size(), ListLayout{7, 1, 14, 21},
           [&](std::size_t n) { return WhosWhoRowTexts(members[n - 1]); });
}

}  // namespace qd
