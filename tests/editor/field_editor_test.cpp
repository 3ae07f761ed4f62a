/*
 * Tests the field editor at two levels. FieldBuffer holds a field's text, padded to its width,
 * with a 0-based cursor, a view offset and a selection, and applies one key at a time; Apply
 * returns false for a key that ends the edit. EditField draws the field on the fake console and
 * reads keys until one ends the edit, then returns the text and that key. Typing overwrites, and
 * the field's rule can capitalise a key or refuse it. Each EditField test makes a FakePlatform and
 * installs a KeyScript as the keyboard before it calls EditField.
 */
#include "editor/field_editor.h"

#include <gtest/gtest.h>

#include <vector>

#include "common/text.h"
#include "editor/key_script.h"
#include "harness/fake_platform.h"

namespace qd {
namespace {

constexpr Key kEnter = kEnterKey, kEsc = kEscKey, kBackspace = kBackspaceKey;
constexpr Key kUp = NamedKey::kUp, kDown = NamedKey::kDown, kLeft = NamedKey::kLeft, kRight = NamedKey::kRight;
constexpr Key kHome = NamedKey::kHome, kEnd = NamedKey::kEnd, kDelete = NamedKey::kDelete;
constexpr Key kCtrlLeft = NamedKey::kCtrlLeft, kCtrlRight = NamedKey::kCtrlRight, kCtrlEnd = NamedKey::kCtrlEnd;

// Each character becomes one Key, so a case can write typing as a string.
std::vector<Key> Typed(const std::string& s) {
  std::vector<Key> keys;
  for (char c : s) keys.push_back(Key(c));
  return keys;
}
// Takes the left vector by value and appends to that copy, so key lists can be chained with +
// without changing either operand.
std::vector<Key> operator+(std::vector<Key> a, const std::vector<Key>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// want_cursor is the 0-based place in the text that the cursor must reach after all keys.
struct EditCase {
  const char* what;
  std::string text;
  int width;
  FieldRule rule;
  std::vector<Key> keys;  // none of them ends the edit
  std::string want;
  int want_cursor;
};

TEST(FieldBuffer, EditsInOverwriteModeWithTheCursorKeys) {
  const EditCase cases[] = {
      {"typing overwrites", "ABC", 5, FieldRule::kAny, Typed("xy"), "xyC  ", 2},
      {"capitals rule", "", 6, FieldRule::kCapitals, Typed("smith1"), "SMITH1", 5},
      {"digits rule refuses letters", "", 4, FieldRule::kDigits, Typed("1a2-b3"), "123 ", 3},
      {"a full field keeps the cursor on its last place", "", 2, FieldRule::kAny, Typed("123"), "13", 1},
      {"Left stops at the start", "AB", 3, FieldRule::kAny, std::vector<Key>{kLeft, kLeft} + Typed("z"), "zB ", 1},
      {"Right stops at the end", "AB", 3, FieldRule::kAny, std::vector<Key>{kRight, kRight, kRight} + Typed("z"),
       "ABz", 2},
      {"End goes after the last character", "AB   ", 5, FieldRule::kAny, std::vector<Key>{kEnd} + Typed("C"),
       "ABC  ", 3},
      {"Home goes to the start", "ABC", 3, FieldRule::kAny, std::vector<Key>{kEnd, kHome} + Typed("x"), "xBC", 1},
      {"Backspace deletes to the left", "ABCD", 6, FieldRule::kAny, {kRight, kRight, kBackspace}, "ACD   ", 1},
      {"Backspace at the start does nothing", "AB", 2, FieldRule::kAny, {kBackspace}, "AB", 0},
      {"Backspace after filling the field takes its last character", "", 3, FieldRule::kAny,
       Typed("abc") + std::vector<Key>{kBackspace}, "ab ", 2},
      {"Backspace twice after filling the field", "", 3, FieldRule::kAny,
       Typed("abc") + std::vector<Key>{kBackspace, kBackspace}, "a  ", 1},
      {"a character typed after Backspace in a full field goes last", "", 3, FieldRule::kAny,
       Typed("abc") + std::vector<Key>{kBackspace} + Typed("z"), "abz", 2},
      {"Backspace after End in a full field", "ABC", 3, FieldRule::kAny, {kEnd, kBackspace}, "AB ", 2},
      {"Left after End in a full field comes onto the last place", "ABC", 3, FieldRule::kAny,
       {kEnd, kLeft, kBackspace}, "AC ", 1},
      {"Delete after filling the field takes its last character", "", 3, FieldRule::kAny,
       Typed("abc") + std::vector<Key>{kDelete}, "ab ", 2},
      {"Delete deletes at the cursor", "ABCD", 4, FieldRule::kAny, {kRight, kDelete}, "ACD ", 1},
      {"Ctrl+End clears to the end", "ABCDE", 5, FieldRule::kAny, {kRight, kRight, kCtrlEnd}, "AB   ", 2},
      {"Ctrl+Right to the next word, then after the last", "ONE TWO THREE", 15, FieldRule::kAny,
       {kCtrlRight, kCtrlRight}, "ONE TWO THREE  ", 8},
      {"Ctrl+Right from the last word", "ONE TWO", 10, FieldRule::kAny, {kCtrlRight, kCtrlRight}, "ONE TWO   ", 7},
      {"Ctrl+Left to the start of a word", "ONE TWO THREE", 15, FieldRule::kAny,
       std::vector<Key>{kEnd, kCtrlLeft, kCtrlLeft} + Typed("x"), "ONE xWO THREE  ", 5},
      {"control characters and bytes above 126 are refused", "A", 3, FieldRule::kAny, {Key('\t'), Key('\x01'), Key('\xC3'), Key('\xA9')},
       "A  ", 0},
  };
  // Each case starts from a fresh buffer, and every key must return true. A refused key, such as a
  // letter under the digits rule, is ignored but does not end the edit.
  for (const EditCase& c : cases) {
    FieldBuffer b(c.text, c.width, c.rule);
    for (Key key : c.keys) EXPECT_TRUE(b.Apply(key)) << c.what << ": key " << testing::PrintToString(key);
    EXPECT_EQ(b.text(), c.want) << c.what;
    EXPECT_EQ(b.cursor(), c.want_cursor) << c.what;
  }
}

// The constructor pads "AB" to width 4. An ending key must leave that padded text untouched.
TEST(FieldBuffer, EndsOnEnterEscAndExtendedKeysItDoesNotUse) {
  for (Key key : {kEnter, kEsc, kUp, kDown, Key(NamedKey::kPageUp), Key(NamedKey::kPageDown), Key(NamedKey::kF1),
                  Key(NamedKey::kInsert)}) {
    FieldBuffer b("AB", 4, FieldRule::kAny);
    EXPECT_FALSE(b.Apply(key)) << testing::PrintToString(key);
    EXPECT_EQ(b.text(), "AB  ");
  }
}

TEST(FieldBuffer, ATextLongerThanTheFieldScrollsAndKeepsItsTail) {
  // The text is 8 long and the width is 4. End puts the cursor on place 7 and scrolls the view to
  // 4, so places 4 to 7 are shown. Typing overwrites in place, and Delete shifts the tail left and
  // pads the end with a space, so the length stays 8.
  FieldBuffer b("ABCDEFGH", 4, FieldRule::kAny);
  EXPECT_EQ(b.view(), 0);
  b.Apply(kEnd);
  EXPECT_EQ(b.cursor(), 7);
  EXPECT_EQ(b.view(), 4);
  b.Apply(Key('z'));
  EXPECT_EQ(b.text(), "ABCDEFGz");
  b.Apply(kHome);
  EXPECT_EQ(b.view(), 0);
  b.Apply(kDelete);
  EXPECT_EQ(b.text(), "BCDEFGz ");
}

TEST(EditField, DrawsTheFieldInItsColoursAndReturnsTheEndingKey) {
  test::FakePlatform p;
  test::KeyScript keys;
  ThePlatform().keyboard = &keys;
  keys.Type("jo").Named(NamedKey::kDown);
  // The geometry is row 5 and column 34, and the field is 8 wide, so it covers columns 34 to 41.
  // The attribute at column 42 shows where it stops. "jo" overwrites the first two letters as
  // capitals, and Down ends the edit and comes back as e.key.
  const FieldEdit e = EditField("SMITH", {5, 34, 8, 0, 7}, FieldRule::kCapitals);
  EXPECT_EQ(e.text, "JOITH   ");
  EXPECT_EQ(e.key, kDown);
  EXPECT_EQ(p.Row(5).substr(33, 8), "JOITH   ");
  EXPECT_EQ(p.console.At(5, 34).attr, 0x70);  // black on light grey
  EXPECT_EQ(p.console.At(5, 42).attr, 0x07);  // the field ends at its width
}

TEST(EditField, StartsAtTheGivenCursor) {
  test::FakePlatform p;
  test::KeyScript keys;
  ThePlatform().keyboard = &keys;
  keys.Type("ANS").Enter();
  // The text is 14 characters, so a cursor of 14 puts "ANS" after the dot. The result is padded to
  // the width of 40: 17 characters plus 23 spaces.
  const FieldEdit e = EditField("C:\\BBS\\BULL99.", {8, 32, 40, 0, 7}, FieldRule::kAny, {14, false, {}});
  EXPECT_EQ(e.text, "C:\\BBS\\BULL99.ANS" + std::string(23, ' '));
}

// A suggestion selected before the cursor: the first key that does
// something decides whether it stays.
TEST(FieldBuffer, ASelectedSuggestionIsReplacedByTypingAndKeptByACursorKey) {
  // Every buffer starts with its cursor on 8, after "/bbs/qd.", and selects those 8 characters.
  // Typing replaces them from place 0. Left keeps them and moves to 7, so 'x' overwrites the dot.
  // Backspace and Delete clear all 8 and leave the cursor on 0.
  const EditCase cases[] = {
      {"typing replaces it", "/bbs/qd.", 12, FieldRule::kAny, Typed("/x.ans"), "/x.ans      ", 6},
      {"End keeps it", "/bbs/qd.", 12, FieldRule::kAny, std::vector<Key>{kEnd} + Typed("ans"), "/bbs/qd.ans ", 11},
      {"Left keeps it", "/bbs/qd.", 12, FieldRule::kAny, std::vector<Key>{kLeft} + Typed("x"), "/bbs/qdx    ", 8},
      {"Backspace removes it", "/bbs/qd.", 12, FieldRule::kAny, std::vector<Key>{kBackspace} + Typed("a"),
       "a           ", 1},
      {"Delete removes it", "/bbs/qd.", 12, FieldRule::kAny, {kDelete}, std::string(12, ' '), 0},
      {"a key the field refuses leaves it", "/bbs/qd.", 12, FieldRule::kAny, {Key('\t')}, "/bbs/qd.    ", 8},
  };
  for (const EditCase& c : cases) {
    FieldBuffer b(c.text, c.width, c.rule, 8);
    b.SelectBeforeCursor();
    EXPECT_EQ(b.selected(), 8) << c.what;
    for (Key key : c.keys) EXPECT_TRUE(b.Apply(key)) << c.what << ": key " << testing::PrintToString(key);
    EXPECT_EQ(b.text(), c.want) << c.what;
    EXPECT_EQ(b.cursor(), c.want_cursor) << c.what;
  }
}

// A field that holds more than it shows: typed on past its width, the view
// follows the cursor and the whole text is kept.
TEST(EditField, AFieldLongerThanItsWidthTakesAWholePathAndShowsItsEnd) {
  test::FakePlatform p;
  test::KeyScript keys;
  ThePlatform().keyboard = &keys;
  const std::string path = "/srv/bbs/" + std::string(90, 'x') + "/b.asc";
  keys.Type(path).Enter();
  // The path is 105 characters typed into a field that shows 10. Trim gives back the whole path,
  // so the text is not cut at the width.
  const FieldEdit e = EditField("", {8, 32, 10, 0, 7, 255}, FieldRule::kAny);
  EXPECT_EQ(Trim(e.text), path);
  // The cursor waits after the path, on the field's last place.
  EXPECT_EQ(p.Row(8).substr(31, 10), "xxx/b.asc ");
}

// The selection shows reversed; a key typed before the field is shown is
// its first key.
TEST(EditField, ShowsTheSelectionReversedAndTakesAKeyTypedAhead) {
  test::FakePlatform p;
  test::KeyScript keys;
  ThePlatform().keyboard = &keys;
  keys.Enter();
  // The field is drawn in 0x70 and the selection in 0x07, so columns 32 to 39 are reversed and
  // column 40 is the first unselected place.
  FieldEdit e = EditField("/bbs/qd.", {8, 32, 12, 0, 7}, FieldRule::kAny, {8, true, {}});
  EXPECT_EQ(p.console.At(8, 32).attr, 0x07);  // light grey on black: selected
  EXPECT_EQ(p.console.At(8, 40).attr, 0x70);
  EXPECT_EQ(e.text, "/bbs/qd.    ");
  keys.Type("bc").Enter();
  // Key('a') is passed as a key typed ahead. It counts as the first key, so "bc" follows it.
  e = EditField("", {8, 32, 12, 0, 7}, FieldRule::kAny, {0, false, Key('a')});
  EXPECT_EQ(e.text, "abc         ");
}

TEST(EditField, ShowsTheViewOfATextLongerThanTheField) {
  test::FakePlatform p;
  test::KeyScript keys;
  ThePlatform().keyboard = &keys;
  keys.Named(NamedKey::kEnd).Enter();
  // End scrolls the 10-character text so that the 4-wide field at column 32 shows "GHIJ". The
  // column after the field stays blank, and the returned text keeps all 10 characters.
  const FieldEdit e = EditField("ABCDEFGHIJ", {8, 32, 4, 0, 7}, FieldRule::kAny);
  EXPECT_EQ(e.text, "ABCDEFGHIJ");
  EXPECT_EQ(p.Row(8).substr(31, 5), "GHIJ ");
}

}  // namespace
}  // namespace qd
