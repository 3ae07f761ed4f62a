/*
 * Shows the player-record form on the local screen and lets the sysop edit its eleven fields one
 * at a time. The record is turned into texts by RecordFieldTexts, and each field is edited in
 * place with its row, width and input rule. Enter and Down move to the next field, Up moves to the
 * previous one, and both wrap around. Esc brings up the save prompt, which either builds the
 * record back from the texts or abandons the edit.
 */
#include "common/colours.h"
#include "door/input.h"
#include "editor/data_editor.h"
#include "editor/field_editor.h"
#include "editor/local_console.h"
#include "editor/record_fields.h"

namespace qd {

using namespace colour;

namespace {

constexpr int kValueColour = 14;  // yellow on black

void ShowHelp(const RecordField& field) {
  for (int i = 0; i < 3; ++i) {
    // The full 64-cell row is blanked before each help line is written, so a shorter help text
    // leaves nothing of the previous field's text behind.
    LocalPrint(std::string(64, ' '), 20 + i, 8, kGrey, kBlack);
    if (field.help[i] != nullptr) LocalPrint(field.help[i], 20 + i, field.help_col, kGrey, kBlack);
  }
}

void ShowValue(const RecordField& field, const std::string& text) {
  LocalPrint(FitField(text, field.width), field.row, kRecordFieldColumn, kValueColour, kBlack);
}

// The save prompt: Esc saves, "A" abandons the changes; other keys wait.
bool AskToSave() {
  ShowLocalScreen(Screen::kSaveRecord, false);
  for (;;) {
    // Upper lets both "a" and "A" abandon.
    const Key key = Upper(ReadConsoleKey());
    if (key == kEscKey) return true;
    if (key == Key('A')) return false;
  }
}

}  // namespace

std::optional<PlayerRecord> EditPlayerRecord(const PlayerRecord& record) {
  // 1. The form with the record's values.
  ShowLocalScreen(Screen::kPlayerRecord, true);
  RecordTexts texts = RecordFieldTexts(record);
  for (int n = 1; n <= kRecordFieldCount; ++n) ShowValue(RecordFieldAt(n), texts[static_cast<std::size_t>(n - 1)]);
  // 2. One field after another until Esc.
  int n = 1;
  for (;;) {
    const RecordField& field = RecordFieldAt(n);
    std::string& text = texts[static_cast<std::size_t>(n - 1)];
    ShowHelp(field);
    const FieldEdit edit = EditField(text, {field.row, kRecordFieldColumn, field.width, 0, 7}, field.rule);
    text = edit.text;
    ShowValue(field, text);
    if (edit.key == kEnterKey || edit.key == NamedKey::kDown) {
      // Wraps forward: field 11 gives 11 % 11 + 1 = 1, and field 3 gives 4.
      n = n % kRecordFieldCount + 1;
    } else if (edit.key == NamedKey::kUp) {
      // Wraps backward, from the first field to the last.
      n = n == 1 ? kRecordFieldCount : n - 1;
    } else if (edit.key == kEscKey) {
      // 3. The save prompt.
      if (!AskToSave()) return std::nullopt;
      // Texts the sysop left as shown keep their stored values exactly.
      return StoreRecordFields(record, texts);
    }
  }
}

}  // namespace qd
