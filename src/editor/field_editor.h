// The console's field editor, shared by the sysop's tools: a text edited in
// place within a fixed width on the local screen, in overwrite mode, ended
// by Enter, Esc or an extended key the editor does not use itself. A field
// may hold more characters than its width shows (a Linux path): the view
// scrolls with the cursor.
#pragma once

#include <string>

#include "door/console/key.h"

namespace qd {

enum class FieldRule {
  kAny,       // printable characters as typed
  kCapitals,  // typed letters a-z become A-Z
  kDigits,    // only 0-9 are accepted
};

// Where a field sits and how it is coloured while it is edited.
struct FieldPlace {
  int row = 1;
  int col = 1;
  int width = 1;
  int fg = 0;
  int bg = 7;
  int length = 0;  // the characters it holds; 0: as many as its width shows
};

// How an edit starts.
struct FieldStart {
  int cursor = 0;  // where the cursor starts (0: the field's first character)
  // The text before the cursor is selected (a suggestion): the first
  // character typed replaces the whole text, Backspace or Delete clears it,
  // and a cursor key keeps it. Shown in the field's colours reversed.
  bool select_before_cursor = false;
  // A key typed before the field was shown, taken as the edit's first key.
  Key typed_ahead;
};

struct FieldEdit {
  std::string text;  // as long as the field, or as the text when that is longer
  Key key;           // the key that ended the edit
};

// The editing rules without the screen, one key at a time. The text is at
// least `length` long, and at least `width` (filled with spaces); a longer
// text keeps its length and scrolls within the width, so nothing beyond
// the field is lost.
class FieldBuffer {
 public:
  FieldBuffer(std::string text, int width, FieldRule rule, int cursor = 0, int length = 0);
  // Selects the text before the cursor (FieldStart::select_before_cursor).
  void SelectBeforeCursor() { selected_ = cursor_; }
  // Acts on one key; returns false for a key that ends the edit.
  bool Apply(Key key);
  const std::string& text() const { return text_; }
  int cursor() const { return cursor_; }
  // The first character shown in the field.
  int view() const { return view_; }
  // The selected characters, from the first: 0 when nothing is selected.
  int selected() const { return selected_; }

 private:
  bool ApplyNamed(Key key);  // a cursor or editing key; false for any other
  bool Accepts(char ch) const;
  void MoveTo(int pos);
  void Type(char ch);
  void Clear();
  void DeleteAt(int pos);
  int LastUsed() const;  // position after the last non-blank character
  int NextWord() const;
  int PreviousWord() const;

  std::string text_;
  int width_;
  FieldRule rule_;
  int cursor_ = 0;
  // The cursor went past the last place (typing it, End or Right in a full
  // field); it is still shown on the last place.
  bool past_end_ = false;
  int view_ = 0;
  int selected_ = 0;
};

// Shows `text` at the place, lets the sysop edit it, and returns the edited
// text and the ending key. The field is left in the editing colours; the
// caller prints it again in its own.
FieldEdit EditField(const std::string& text, const FieldPlace& place, FieldRule rule, const FieldStart& start = {});

}  // namespace qd
