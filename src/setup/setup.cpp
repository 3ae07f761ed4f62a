#include "setup/setup.h"

#include <algorithm>
#include <string>
#include <utility>

#include "common/colours.h"
#include "common/errors.h"
#include "common/files.h"
#include "common/identity.h"
#include "common/retry.h"
#include "door/config.h"
#include "door/input.h"
#include "door/line_control.h"
#include "door/screen.h"
#include "door/terminal.h"
#include "editor/field_editor.h"
#include "editor/local_console.h"
#include "setup/setup_form.h"

namespace qd {

using namespace colour;

namespace {

constexpr int kPromptRow = 13;
constexpr int kPromptCol = 18;

// How long the notice of a new file stands unless a key is typed.
constexpr double kNewFileNoticeSeconds = 3;

void ClearHelpArea() {
  for (int row = 15; row <= 22; ++row) LocalPrint(std::string(76, ' '), row, 3, kGrey, kBlack);
}

void ShowHelp(int n) {
  ClearHelpArea();
  for (const HelpLine& line : SetupHelp(n)) LocalPrint(line.text, line.row, line.col, kGrey, kBlack);
}

void ShowFields(const SetupTexts& texts) {
  for (int n = 1; n <= kSetupFieldCount; ++n) {
    const SetupField& f = SetupFieldAt(n);
    LocalPrint(FitField(texts[static_cast<std::size_t>(n - 1)], f.width), f.row, f.col, kBlack, kMagenta);
  }
}

// The key line the form shows under the fields.
void ShowKeyLine() {
  LocalPrint(std::string("[") + '\x18' + "] Up   [" + '\x19' + "] Down   [DEL] Delete   [ESC] Quit", kPromptRow,
             kPromptCol, kWhite, kMagenta);
}

SetupTexts ReadExistingFile(const std::string& name) {
  const std::vector<std::string> lines = RunFileStep([&] {
    std::vector<std::string> l = ReadLines(name, Share::kNone);
    if (l.size() < kSetupFieldCount) throw RunTimeError(kInputPastEnd, name + " has fewer than 14 lines");
    return l;
  });
  return FieldsFromLines(lines);
}

[[noreturn]] void Save(const std::string& name, const SetupTexts& texts) {
  // 1. The message.
  LocalPrint(std::string(41, ' '), kPromptRow, kPromptCol, kWhite, kMagenta);
  const std::string writing = "Writing " + name + " configuration file for " + kTitle + "...";
  LocalPrint(writing, 18, std::max(1, 40 - static_cast<int>(writing.size()) / 2), kGrey, kBlack);
  // 2-3. The file, replaced whole.
  const std::string bytes = ConfigurationBytes(texts);
  // The sysop's file, read by whoever runs the door or CHECK.
  RunFileStep([&] { ReplaceFile(name, bytes, Readers::kEveryone); });
  // 4-5. The closing note.
  LocalPrint("Configuration file written.", 19, 26, kGrey, kBlack);
  Pause(3, false);
  ClearLocalScreen();
  const std::string rule = "  ===---===---===---===---===---===---===---===---===---===---===---===---===";
  const char* const note[] = {
      rule.c_str(),
      "    NOTE! NOTE! NOTE! NOTE! NOTE! NOTE! NOTE! NOTE! NOTE! NOTE! NOTE! NOTE!",
      rule.c_str(),
      "       The Configuration file just created is in standard ASCII format",
      "       and may be edited with any word processer or text editor.",
      "       If your running Multi-Node then copy the configuration file just",
      "       created to a new name and edit the 6th line (path to caller file)",
      "       for each node, or rename it and run setup again.",
      rule.c_str(),
  };
  for (int i = 0; i < 9; ++i) LocalPrint(note[i], i + 1, 1, kGrey, kBlack);
  LetTheSysopRead();
  ShutDown();
}

// The save prompt: "Y" saves and "N" leaves without writing (both end the
// program); Esc goes back to the form.
void AskToSave(const std::string& name, const SetupTexts& texts) {
  LocalPrint("   Save configuration file [Y]es / [N]o ?    ", kPromptRow, kPromptCol, kWhite, kMagenta);
  ClearHelpArea();
  for (;;) {
    const Key key = Upper(ReadConsoleKey());
    if (key == Key('Y')) Save(name, texts);
    if (key == Key('N')) {
      ClearLocalScreen();
      ShutDown();
    }
    if (key == kEscKey) {
      ShowKeyLine();
      return;
    }
  }
}

}  // namespace

void RunSetup() {
  // The tools run with no caller: everything is drawn and read locally.
  TheWriterState().local_only = true;
  // Start 1-2.
  const std::string& name = TheDoorConfig().config_file;
  ShowScreen(Screen::kSetup, false);
  // Start 3-4.
  SetupTexts texts;
  // A key that ends the notice of a new file is the first key of field 1:
  // the sysop who starts typing at once loses nothing.
  Key typed_ahead;
  if (FileExists(name)) {
    texts = ReadExistingFile(name);
    ShowFields(texts);
  } else {
    ShowFields(texts);
    LocalPrint("Configuration File Not Found, Editing New File", 18, 17, kGrey, kBlack);
    typed_ahead = ReadConsoleKey(kNewFileNoticeSeconds);
  }
  // Start 5 and the editing of one field after another.
  int n = 1;
  int field10_cursor = 0;
  for (;;) {
    const SetupField& field = SetupFieldAt(n);
    std::string& text = texts[static_cast<std::size_t>(n - 1)];
    ShowHelp(n);
    // The ANSI bulletin suggested from the ASCII one is selected.
    const int cursor = n == 10 ? std::exchange(field10_cursor, 0) : 0;
    const FieldEdit edit = EditField(text, {field.row, field.col, field.width, 0, 7, field.length}, FieldRule::kAny,
                                     {cursor, cursor > 0, std::exchange(typed_ahead, Key())});
    text = edit.text;
    const Key key = edit.key;
    const bool moves = key == kEnterKey || key == kEscKey || key == NamedKey::kUp || key == NamedKey::kDown;
    if (moves) {
      const int prefilled = ConvertSetupField(n, &texts);
      if (n == 9 && prefilled > 0) field10_cursor = prefilled;
    }
    // The field, and what the shortcut and the prefill changed, on the form.
    ShowFields(texts);
    if (key == kEnterKey || key == NamedKey::kDown) n = n % kSetupFieldCount + 1;
    else if (key == NamedKey::kUp) n = n == 1 ? kSetupFieldCount : n - 1;
    else if (key == kEscKey) AskToSave(name, texts);
  }
}

}  // namespace qd
