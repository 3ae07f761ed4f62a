#include "scores/feedback.h"

#include <vector>

#include "common/colours.h"
#include "common/files.h"
#include "common/retry.h"
#include "common/text.h"
#include "door/input.h"
#include "door/screen.h"
#include "door/terminal.h"
#include "records/player_file.h"
#include "records/visit_state.h"

namespace qd {

namespace {

using namespace colour;

constexpr int kFirstLineRow = 5;
constexpr int kTextCol = 10;
// A hand-edited line longer than the space right of the text column is cut
// so it cannot wrap over the rows below.
constexpr std::size_t kShownWidth = 80 - kTextCol + 1;

void PrintStarLine(int row, int col, const std::string& key, const std::string& text) {
  PrintAt("* ", row, col, kLightRed, kUnchanged);
  PrintHere("Press ", kWhite, kUnchanged);
  PrintHere(key, kYellow, kUnchanged);
  PrintHere(text, kWhite, kUnchanged);
  PrintHere(" *", kLightRed, kUnchanged);
}

std::vector<std::string> AskForLines() {
  std::vector<std::string> typed;
  for (int i = 1; i <= kFeedbackLines; ++i) {
    std::string line = ReadField(
        {.row = i + kFirstLineRow - 1, .col = kTextCol, .fg = kBlack, .bg = kGrey, .length = kFeedbackLineLength});
    if (line.empty()) break;
    typed.push_back(line);
  }
  return typed;
}

// The question keeps the "Y" at column 48 and the "N" at column 56.
bool ConfirmFeedback() {
  PrintAt(std::string(70, ' '), 20, 5, kYellow, kBlack);
  PrintAt("Send FeedBack to the Sysop? [ ]es / [ ]o ", 20, 19, kYellow, kBlack);
  PrintAt("Y", 20, 48, kWhite, kBlack);
  PrintAt("N", 20, 56, kWhite, kBlack);
  for (;;) {
    const Key key = Upper(WaitKey(kLettersDigits));
    if (key == Key('Y')) return true;
    if (key == Key('N')) return false;
  }
}

// The lines a message is written with: each trimmed. A space-only line
// inside the message stays as an empty line (the caller's paragraph break)
// and the lines after it are kept; space-only lines at the end are dropped.
std::vector<std::string> FeedbackBody(const std::vector<std::string>& typed) {
  std::vector<std::string> body;
  std::size_t kept = 0;
  for (const std::string& line : typed) {
    body.push_back(Trim(line));
    if (!body.back().empty()) kept = body.size();
  }
  body.resize(kept);
  return body;
}

void AppendMessage(const std::vector<std::string>& body) {
  std::vector<std::string> lines = {"FeedBack from " + Trim(TheCurrentPlayerState().record.name) + " On " +
                                    FormatDate(Today())};
  lines.insert(lines.end(), body.begin(), body.end());
  RunFileStep([&] { AppendLines(kFeedbackFile, lines, Share::kNone); });
}

// Between pages: screen 19's question. False when the caller aborts.
bool NextFeedbackPage() {
  ShowScreen(Screen::kMore, false);
  if (Upper(WaitKey(kLettersDigits)) == Key('A')) return false;
  PrintAt(std::string(28, ' '), 23, 26, kUnchanged, kUnchanged);
  SetColours(kUnchanged, kBlack);
  EraseLines(kFirstLineRow, kTextCol, 21);
  return true;
}

}  // namespace

bool SysopMode() { return TheVisitState().sysop_mode; }

void UpdateSysopMode() {
  const std::string sysop = PlayerNameKey(TheVisitState().sysop_name_key);
  if (!sysop.empty() && NameKey(TheCurrentPlayerState().record.name) == sysop && FileExists(kFeedbackFile))
    TheVisitState().sysop_mode = true;
}

void ShowSysopLines() {
  PrintStarLine(22, 25, "R ", "To Read FeedBack");
  PrintStarLine(23, 25, "K ", "To Kill FeedBack");
}

void LeaveFeedback() {
  if (!RunFileStep([] { return ListMatching(kFeedbackSwitch); }).empty()) {
    ShowScreen(Screen::kFeedbackOff, true);
    Pause(3, true);
    return;
  }
  ShowScreen(Screen::kFeedback, true);
  const std::vector<std::string> typed = AskForLines();
  if (!ConfirmFeedback()) return;
  PrintAt(std::string(45, ' '), 20, 19, kYellow, kBlack);
  PrintAt("Writing FeedBack Information...", 20, 25, kWhite, kBlack);
  AppendMessage(FeedbackBody(typed));
  PrintAt("Feed Back Info written.", 21, 28, kWhite, kBlack);
  Pause(2, true);
}

void ReadFeedback() {
  ShowScreen(Screen::kFeedback, true);
  PrintAt(std::string(66, ' '), 20, 8, kYellow, kBlack);
  const std::vector<std::string> lines = RunFileStep([] { return ReadLines(kFeedbackFile, Share::kNone); });
  int counter = 1;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // Lines come from callers and from the sysop's editor: no control
    // character may reach either screen.
    PrintAt(Harmless(lines[i].substr(0, kShownWidth)), counter + kFirstLineRow - 1, kTextCol, kWhite, kBlack);
    ++counter;
    if (i + 1 == lines.size()) {
      PrintStarLine(23, 25, "Any Key ", "to continue");
      WaitKey(kAnyKey);
      PrintAt(std::string(29, ' '), 23, 25, kUnchanged, kUnchanged);
    } else if (counter % (kFeedbackLines + 1) == 0) {
      if (!NextFeedbackPage()) return;
      counter = 1;
    }
  }
}

void KillFeedback() {
  RunFileStep([] { DeleteFile(kFeedbackFile); });
  TheVisitState().sysop_mode = false;
}

}  // namespace qd
