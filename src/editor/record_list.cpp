#include <memory>
#include <string>
#include <vector>

#include "common/files.h"
#include "common/retry.h"
#include "door/input.h"
#include "door/line_control.h"
#include "door/terminal.h"
#include "editor/data_editor.h"
#include "editor/field_editor.h"
#include "editor/local_console.h"

namespace qd {
namespace {

constexpr int kListScreen = 45;
constexpr int kFirstRow = 8;
constexpr int kLastRow = 17;
constexpr int kNameColumn = 26;

// The selection of the list: a record number and the row of its bar.
struct Selection {
  std::size_t number = 1;
  int row = kFirstRow;
};

void DrawBar(const std::vector<std::string>& names, const Selection& s, bool on) {
  LocalPrint(" " + names[s.number - 1] + " ", s.row, kNameColumn - 1, on ? 0 : 7, on ? 7 : 0);
}

std::vector<std::string> ReadNames(RecordFile& file) {
  std::vector<std::string> names;
  for (const std::string& bytes : RunFileStep([&] { return file.ReadAllRecords(); }))
    names.push_back(DecodePlayerRecord(bytes).name);
  return names;
}

void DrawList(const std::vector<std::string>& names) {
  ShowLocalScreen(kListScreen, true);
  for (std::size_t i = 0; i < names.size() && i < kLastRow - kFirstRow + 1; ++i)
    LocalPrint(names[i], kFirstRow + static_cast<int>(i), kNameColumn, 7, 0);
}

// Up and Down move the bar; at the top or bottom row the names scroll under it.
void Move(const std::vector<std::string>& names, Selection* s, int step) {
  DrawBar(names, *s, false);
  const bool can_move = step < 0 ? s->number > 1 : s->number < names.size();
  if (can_move) {
    s->number = static_cast<std::size_t>(static_cast<int>(s->number) + step);
    const int edge = step < 0 ? kFirstRow : kLastRow;
    if (s->row == edge)
      ScrollWindow(kFirstRow, kNameColumn, kLastRow, kNameColumn + 30, step, 124);
    else
      s->row += step;
  }
  DrawBar(names, *s, true);
}

[[noreturn]] void EndEditor() {
  ClearLocalScreen();
  ShutDown();
}

}  // namespace

void RunDataEditor() {
  // 1. The player file, open (unshared) until the program ends, so that a
  // record is always written back into the file it was read from.
  auto file = RunFileStep([] { return std::make_unique<RecordFile>(kPlayerFile, kPlayerRecordLength, Share::kNone); });
  for (;;) {
    // 2-5. The names, the list and the bar on record 1.
    const std::vector<std::string> names = ReadNames(*file);
    if (names.empty()) {
      ClearLocalScreen();
      LocalPrint("No Records To Edit...", 1, 1, 7, 0);
      LetTheSysopRead();
      ShutDown();
    }
    DrawList(names);
    Selection s;
    DrawBar(names, s, true);
    // 6. Keys.
    for (bool chosen = false; !chosen;) {
      switch (ReadConsoleKeyCode()) {
        case keycode::kUp: Move(names, &s, -1); break;
        case keycode::kDown: Move(names, &s, 1); break;
        case keycode::kEsc: EndEditor();
        case keycode::kEnter: chosen = true; break;
        default: break;
      }
    }
    const auto number = static_cast<std::int64_t>(s.number);
    const PlayerRecord record = DecodePlayerRecord(RunFileStep([&] { return file->Read(number); }));
    if (const std::optional<PlayerRecord> edited = EditPlayerRecord(record)) {
      LocalPrint(std::string(64, ' '), 17, 8, 15, 0);
      LocalPrint("Saving Changes...", 17, 32, 15, 0);
      RunFileStep([&] { file->Write(number, EncodePlayerRecord(*edited)); });
    }
  }
}

}  // namespace qd
