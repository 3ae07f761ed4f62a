#include "scores/paging.h"

#include <string>

#include "common/retry.h"
#include "common/text.h"
#include "door/input.h"
#include "door/terminal.h"
#include "common/colours.h"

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
  if (Upper(WaitKey(kLettersDigits)) == "A") return false;
  PrintAt(kPromptBlank, kPromptRow, kPromptCol, kUnchanged, kUnchanged);
  SetColours(kUnchanged, kBlack);
  EraseLines(kFirstListRow, 1, kFirstListRow + kPageLines - 1);
  return true;
}

void PressAnyKey() {
  PrintAt("Press any key to continue...", kPromptRow, kPromptCol, colour::kWhite, colour::kUnchanged);
  WaitKey(kLettersDigits);
  PrintAt(kPromptBlank, kPromptRow, kPromptCol, colour::kUnchanged, colour::kUnchanged);
}

}  // namespace

bool ShowRankedList(const std::vector<PlayerRecord>& ranked, const ListLinePrinter& print_line) {
  const int n = static_cast<int>(ranked.size());
  int line = 0;
  for (int place = 1; place <= n; ++place) {
    ++line;
    print_line(place, ranked[static_cast<std::size_t>(place - 1)], kFirstListRow - 1 + line);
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
