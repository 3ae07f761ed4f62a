// The console's field editor, shared by the sysop's tools: a text edited in
// place within a fixed width on the local screen, in overwrite mode, ended
// by Enter, Esc or an extended key the editor does not use itself.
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
};

struct FieldEdit {
  std::string text;  // as long as the field, or as the text when that is longer
  Key key;           // the key that ended the edit
};

// The editing rules without the screen, one key at a time. The text is at
// least `width` long (filled with spaces); a longer text keeps its length
// and scrolls within the width, so nothing beyond the field is lost.
class FieldBuffer {
 public:
  FieldBuffer(std::string text, int width, FieldRule rule, int cursor = 0);
  // Acts on one key; returns false for a key that ends the edit.
  bool Apply(Key key);
  const std::string& text() const { return text_; }
  int cursor() const { return cursor_; }
  // The first character shown in the field.
  int view() const { return view_; }

 private:
  bool ApplyNamed(Key key);  // a cursor or editing key; false for any other
  void MoveTo(int pos);
  void Type(char ch);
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
};

// Shows `text` at the place, lets the sysop edit it, and returns the edited
// text and the ending key. `cursor` is where the cursor starts (0: the
// field's first character). The field is left in the editing colours; the
// caller prints it again in its own.
FieldEdit EditField(const std::string& text, const FieldPlace& place, FieldRule rule, int cursor = 0);

}  // namespace qd
