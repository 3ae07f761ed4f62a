// The eleven fields of a player record as the data editor shows and edits
// them: their places, input rules and help texts, the texts built from a
// record, and the record built back from edited texts.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "common/money.h"
#include "editor/field_editor.h"
#include "records/player_record.h"

namespace qd {

inline constexpr int kRecordFieldCount = 11;
inline constexpr int kRecordFieldColumn = 34;

struct RecordField {
  int row;
  int width;
  FieldRule rule;
  int help_col;
  const char* help[3];  // rows 20, 21 and 22; nullptr for none
};

// Field n, 1 to 11.
const RecordField& RecordFieldAt(int n);

using RecordTexts = std::array<std::string, kRecordFieldCount>;

// The texts shown for a record: the name, date and calendar trimmed, the
// numbers in decimal.
RecordTexts RecordFieldTexts(const PlayerRecord& record);

// `record` with the edited texts stored back. A field whose text is still
// the one shown keeps its stored value exactly; a changed number is clamped
// to what its field can hold (a score 0 to 2,147,483,647, a count to the
// 16-bit range), never wrapped into another number.
PlayerRecord StoreRecordFields(const PlayerRecord& record, const RecordTexts& texts);

// `current` (the record as it stands in the file now) with the fields the
// sysop changed (those where `edited` differs from `shown`, the record the
// form was opened on) taken from `edited`. What a visit saved meanwhile in
// the other fields stays.
PlayerRecord ApplyRecordEdits(const PlayerRecord& shown, const PlayerRecord& edited, PlayerRecord current);

// A money value in decimal: whole units, and the fraction only when there
// is one ("500", "12.5", "-3").
std::string MoneyText(Money m);
// The money value of the leading decimal number of `text` (up to four
// decimal places kept; text that is no number reads 0).
Money MoneyFromText(std::string_view text);

inline constexpr std::int64_t kMaxEditedScore = 2147483647;

}  // namespace qd
