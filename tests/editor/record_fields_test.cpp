/*
 * Tests the conversion between a PlayerRecord and the texts of its editing form. RecordFieldTexts
 * shows each field trimmed and in decimal, and StoreRecordFields parses edited texts back into a
 * record. A changed number is clamped to its type's range, and an unchanged field keeps its stored
 * value exactly. ApplyRecordEdits lays the form's changes over the record as a visit saved it, and
 * the Money tests show the score kept as ten-thousandths of a unit.
 */
#include "editor/record_fields.h"

#include <gtest/gtest.h>

namespace qd {
namespace {

// Every number has its own value, so a text stored into the wrong field would show in a
// comparison.
PlayerRecord Sample() {
  PlayerRecord r;
  r.name = "SMITH                         ";
  r.score = MoneyFromUnits(1234);
  r.days_played = 3;
  r.wins = 12;
  r.hands_lost = 40;
  r.hands_folded = 2;
  r.hands_left = 5;
  r.hands_played = 35;
  r.extra_days_used = 1;
  r.last_played = "03-07-2026";
  r.day_map = "XXOXOOOOOOOOOOOOOOOOOOOOOOOOOOO";
  return r;
}

// The texts as the field editor hands them back: filled to the field width.
RecordTexts AsEdited(RecordTexts t) {
  // Fields are numbered from 1. Resizing with max only pads a text to its field width and never
  // shortens one that is longer.
  for (int n = 1; n <= kRecordFieldCount; ++n) {
    std::string& s = t[static_cast<std::size_t>(n - 1)];
    s.resize(std::max<std::size_t>(s.size(), static_cast<std::size_t>(RecordFieldAt(n).width)), ' ');
  }
  return t;
}

// The name loses its trailing spaces, and 1234 whole units show with no fraction.
TEST(RecordFields, ShowTheRecordTrimmedAndInDecimal) {
  const RecordTexts t = RecordFieldTexts(Sample());
  const RecordTexts want = {"SMITH", "1234", "3", "12", "40", "2", "5", "35", "1", "03-07-2026",
                            "XXOXOOOOOOOOOOOOOOOOOOOOOOOOOOO"};
  EXPECT_EQ(t, want);
}

// Fed back unedited, each of these values must survive even though parsing its text anew would not
// give it back. A changed "-5" in the score stores 0, and a typed name loses its leading spaces,
// yet here both are kept.
TEST(RecordFields, UntouchedFieldsKeepTheirStoredValuesExactly) {
  PlayerRecord r = Sample();
  r.name = "  LEADING SPACES              ";
  r.score = -255000;  // -25.5: a bankrupt player's fraction
  r.hands_left = -32768;
  EXPECT_EQ(StoreRecordFields(r, AsEdited(RecordFieldTexts(r))), r);
}

// Each case changes only one text: field 2 is the score and field 4 is wins. For "12.34565" the
// first four places give 12.3456, and the trailing 5 is rounded half to even, which leaves 6, so
// 123456 is stored. "65536" in wins stores 32767, not a wrapped 0.
TEST(RecordFields, ChangedNumbersAreClampedNeverWrapped) {
  struct Case {
    int field;
    const char* text;
    Money score;
    std::int16_t wins;
  } cases[] = {
      {2, "", 0, 12},
      {2, "777", MoneyFromUnits(777), 12},
      {2, "2147483647", MoneyFromUnits(2147483647), 12},
      {2, "2147483648", MoneyFromUnits(2147483647), 12},
      {2, "999999999999999", MoneyFromUnits(2147483647), 12},
      {2, "-5", 0, 12},
      {2, "12.34565", 123456, 12},  // four places kept, the fifth rounded half to even
      {2, "12abc", MoneyFromUnits(12), 12},
      {4, "", MoneyFromUnits(1234), 0},
      {4, "99999", MoneyFromUnits(1234), 32767},
      {4, "-99999", MoneyFromUnits(1234), -32768},
      {4, "65536", MoneyFromUnits(1234), 32767},
  };
  for (const Case& c : cases) {
    RecordTexts t = AsEdited(RecordFieldTexts(Sample()));
    t[static_cast<std::size_t>(c.field - 1)] = c.text;
    const PlayerRecord r = StoreRecordFields(Sample(), t);
    EXPECT_EQ(r.score, c.score) << c.text;
    EXPECT_EQ(r.wins, c.wins) << c.text;
  }
}

// The name is shifted left and padded to 30. The short date is kept as typed, and "XO" is padded
// to 31, so the encoded record keeps its fixed length.
TEST(RecordFields, TextFieldsAreStoredIntoTheirWidths) {
  RecordTexts t = AsEdited(RecordFieldTexts(Sample()));
  t[0] = "  JONES                       ";
  t[9] = "03-0      ";
  t[10] = "XO";
  const PlayerRecord r = StoreRecordFields(Sample(), t);
  EXPECT_EQ(r.name, "JONES" + std::string(25, ' '));
  EXPECT_EQ(r.last_played, "03-0      ");
  EXPECT_EQ(r.day_map, "XO" + std::string(29, ' '));
  EXPECT_EQ(EncodePlayerRecord(r).size(), kPlayerRecordLength);
}

// The sysop reset a day (days played, date, calendar) while a visit played
// four hands and saved: the visit's play stays, the sysop's fields win.
TEST(RecordFields, EditsGoOverTheRecordAsAVisitLeftIt) {
  // A field that differs between shown and edited takes the edited value. Every other field takes
  // the visited value, so the visit's score, hands and wins survive.
  const PlayerRecord shown = Sample();
  PlayerRecord edited = shown;
  edited.days_played = 2;
  edited.last_played = "03-06-2026";
  edited.day_map[2] = 'O';
  PlayerRecord visited = shown;
  visited.score = MoneyFromUnits(1603);
  visited.hands_left = 1;
  visited.hands_played = 39;
  visited.wins = 14;

  PlayerRecord want = visited;
  want.days_played = 2;
  want.last_played = "03-06-2026";
  want.day_map = edited.day_map;
  EXPECT_EQ(ApplyRecordEdits(shown, edited, visited), want);
  // Nothing changed in the form: the record stays as the visit left it.
  EXPECT_EQ(ApplyRecordEdits(shown, shown, visited), visited);
}

TEST(MoneyText, ShowsWholeUnitsAndAFractionOnlyWhenThereIsOne) {
  // 125000 shows as "12.5", so a unit is 10000. Each text must also parse back to the same Money,
  // including negatives and the smallest fraction, 0.0001.
  const std::pair<Money, const char*> cases[] = {
      {MoneyFromUnits(500), "500"}, {125000, "12.5"}, {-5000, "-0.5"}, {-255000, "-25.5"}, {1, "0.0001"}, {0, "0"}};
  for (const auto& [m, text] : cases) {
    EXPECT_EQ(MoneyText(m), text);
    EXPECT_EQ(MoneyFromText(text), m) << text;
  }
}

}  // namespace
}  // namespace qd
