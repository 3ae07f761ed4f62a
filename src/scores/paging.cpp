/*
 * Pages a ranked player list: ShowRankedList reads the file ten records at a time, prints each
 * through the caller's printer on rows 10 to 19, and after each full page but the last asks to
 * continue or abort; the list ends at a press-any-key prompt.
 */
#include "scores/paging.h"

#include <string>

#include "common/colours.h"
#include "common/retry.h"
#include "common/text.h"
#include "door/error_handler.h"
#include "door/input.h"
#include "door/terminal.h"

namespace qd {

namespace {

constexpr int kPageLines = 10;
constexpr int kFirstListRow = 10;
constexpr int kPromptRow = 21;
constexpr int kPromptCol = 26;
const std::string kPromptBlank(28, ' ');

// "*** [C]ontinue   [A]bort ***": false when the caller aborts. Going on
// clears the list rows for the next page.
bool AskToGoOn() {
  using namespace colour;
  PrintAt("*** ", kPromptRow, kPromptCol, kLightRed, kUnchanged);
  PrintHere("[ ]ontinue   [ ]bort ", kWhite, kUnchanged);
  PrintHere("***", kLightRed, kUnchanged);
  PrintAt("C", kPromptRow, kPromptCol + 5, kUnchanged, kUnchanged);
  PrintAt("A", kPromptRow, kPromptCol + 18, kUnchanged, kUnchanged);
  if (Upper(WaitKey(kLettersDigits)) == Key('A')) return false;
  PrintAt(kPromptBlank, kPromptRow, kPromptCol, kUnchanged, kUnchanged);
  SetColours(kUnchanged, kBlack);
  // Clears the list rows so a short last page shows none of the previous page.
  EraseLines(kFirstListRow, 1, kFirstListRow + kPageLines - 1);
  return true;
}

void PressAnyKey() {
  PrintAt("Press any key to continue...", kPromptRow, kPromptCol, colour::kWhite, colour::kUnchanged);
  WaitKey(kLettersDigits);
  PrintAt(kPromptBlank, kPromptRow, kPromptCol, colour::kUnchanged, colour::kUnchanged);
}

}  // namespace

bool ShowRankedList(const RankedPlayerFile& ranked, const ListLinePrinter& print_line) {
  const std::int64_t n = ranked.size();
  std::vector<PlayerRecord> page;
  int line = 0;
  for (std::int64_t place = 1; place <= n; ++place) {
    // Each page is read as it begins: place 11 reads ten records from index 10.
    if (line == 0) page = ranked.Records(place - 1, kPageLines);
    ++line;
    print_line(static_cast<int>(place), page[static_cast<std::size_t>(line - 1)], kFirstListRow - 1 + line);
    // With 20 players, place 10 asks and place 20 does not; an empty list goes straight to the
    // closing prompt.
    if (place % kPageLines == 0 && place != n) {
      if (!AskToGoOn()) return false;
      line = 0;
    }
  }
  ResetSharingRetries();
  PressAnyKey();
  return true;
}

}  // namespace qd
