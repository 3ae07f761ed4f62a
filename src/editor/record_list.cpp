#include <memory>
#include <string>
#include <vector>

#include "common/colours.h"
#include "common/files.h"
#include "common/retry.h"
#include "door/input.h"
#include "door/line_control.h"
#include "door/terminal.h"
#include "editor/data_editor.h"
#include "editor/field_editor.h"
#include "editor/local_console.h"
#include "editor/record_fields.h"
#include "records/rollover.h"

namespace qd {

using namespace colour;

namespace {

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
  ShowLocalScreen(Screen::kPlayerList, true);
  for (std::size_t i = 0; i < names.size() && i < kLastRow - kFirstRow + 1; ++i)
    LocalPrint(names[i], kFirstRow + static_cast<int>(i), kNameColumn, kGrey, kBlack);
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

std::unique_ptr<RecordFile> OpenPlayerFile() {
  return RunFileStep([] { return std::make_unique<RecordFile>(kPlayerFile, kPlayerRecordLength, Share::kNone); });
}

enum class Saved { kWritten, kFileReplaced };

// Writes the sysop's changes into record `number` as it stands now: a visit
// may have played and saved since the form was opened. The record is read
// again while the file is held alone (a node in the middle of a save is
// waited for), and only the fields the sysop changed are written over it.
// A player file replaced meanwhile, or leaving play (the month was closed,
// or its close has archived the file: the record is in the month's archive
// now), is not written to.
Saved SaveChanges(const RecordFile& held, std::int64_t number, const PlayerRecord& shown, const PlayerRecord& edited) {
  return RunFileStep([&] {
    RecordFile file(kPlayerFile, kPlayerRecordLength, Share::kExclusive);
    if (!file.file().SameFileAs(held.file()) || number > file.Count() || MonthBeingClosed() != 0)
      return Saved::kFileReplaced;
    const PlayerRecord current = DecodePlayerRecord(file.Read(number));
    if (current.name != shown.name) return Saved::kFileReplaced;
    file.Write(number, EncodePlayerRecord(ApplyRecordEdits(shown, edited, current)));
    return Saved::kWritten;
  });
}

}  // namespace

void RunDataEditor() {
  // 1. The player file, open (unshared) while the list shows it, so that a
  // record is only ever written back into the file it was read from.
  std::unique_ptr<RecordFile> file = OpenPlayerFile();
  for (;;) {
    // 2-5. The names, the list and the bar on record 1.
    const std::vector<std::string> names = ReadNames(*file);
    if (names.empty()) {
      ClearLocalScreen();
      LocalPrint("No Records To Edit...", 1, 1, kGrey, kBlack);
      LetTheSysopRead();
      ShutDown();
    }
    DrawList(names);
    Selection s;
    DrawBar(names, s, true);
    // 6. Keys.
    for (bool chosen = false; !chosen;) {
      const Key key = ReadConsoleKey();
      if (key == NamedKey::kUp) Move(names, &s, -1);
      else if (key == NamedKey::kDown) Move(names, &s, 1);
      else if (key == kEscKey) EndEditor();
      else if (key == kEnterKey) chosen = true;
    }
    const auto number = static_cast<std::int64_t>(s.number);
    const PlayerRecord record = DecodePlayerRecord(RunFileStep([&] { return file->Read(number); }));
    // A record left unchanged is not written.
    const std::optional<PlayerRecord> edited = EditPlayerRecord(record);
    if (!edited || *edited == record) continue;
    LocalPrint(std::string(64, ' '), 17, 8, kWhite, kBlack);
    LocalPrint("Saving Changes...", 17, 32, kWhite, kBlack);
    if (SaveChanges(*file, number, record, *edited) == Saved::kFileReplaced) {
      LocalPrint(std::string(64, ' '), 17, 8, kWhite, kBlack);
      LocalPrint("Not Saved: the record is no longer in the player file", 17, 15, kWhite, kBlack);
      LetTheSysopRead();
      file = OpenPlayerFile();
    }
  }
}

}  // namespace qd
