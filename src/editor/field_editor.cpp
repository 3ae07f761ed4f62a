#include "editor/field_editor.h"

#include <algorithm>
#include <optional>

#include "common/text.h"
#include "door/console/console.h"
#include "door/input.h"
#include "door/platform.h"
#include "editor/local_console.h"

namespace qd {

FieldBuffer::FieldBuffer(std::string text, int width, FieldRule rule, int cursor, int length)
    : text_(std::move(text)), width_(std::max(width, 1)), rule_(rule) {
  const int holds = std::max(width_, length);
  if (static_cast<int>(text_.size()) < holds) text_.resize(static_cast<std::size_t>(holds), ' ');
  MoveTo(cursor);
}

void FieldBuffer::MoveTo(int pos) {
  const int last = static_cast<int>(text_.size()) - 1;
  // The cursor is shown on the last place but stands after it: Backspace
  // then takes the last character.
  past_end_ = pos > last;
  cursor_ = std::clamp(pos, 0, last);
  // The view follows the cursor when the text is longer than the field.
  if (cursor_ < view_) view_ = cursor_;
  if (cursor_ >= view_ + width_) view_ = cursor_ - width_ + 1;
}

int FieldBuffer::LastUsed() const {
  const std::size_t last = text_.find_last_not_of(' ');
  return last == std::string::npos ? 0 : static_cast<int>(last) + 1;
}

int FieldBuffer::NextWord() const {
  const int n = static_cast<int>(text_.size());
  int p = cursor_;
  while (p < n && text_[static_cast<std::size_t>(p)] != ' ') ++p;
  while (p < n && text_[static_cast<std::size_t>(p)] == ' ') ++p;
  return p < n ? p : LastUsed();
}

int FieldBuffer::PreviousWord() const {
  int p = cursor_;
  while (p > 0 && text_[static_cast<std::size_t>(p - 1)] == ' ') --p;
  while (p > 0 && text_[static_cast<std::size_t>(p - 1)] != ' ') --p;
  return p;
}

// Removes the character at `pos`; the rest moves left and a space fills the end.
void FieldBuffer::DeleteAt(int pos) {
  text_.erase(static_cast<std::size_t>(pos), 1);
  text_.push_back(' ');
}

// Printable ASCII the rule lets in: a byte above 126 would be half of a
// UTF-8 character typed on the sysop's terminal.
bool FieldBuffer::Accepts(char ch) const {
  if (ch < 32 || ch > 126) return false;
  return rule_ != FieldRule::kDigits || (ch >= '0' && ch <= '9');
}

// Overwrite mode: the typed character replaces the one under the cursor,
// which then moves on (it stays on the last position of a full field).
void FieldBuffer::Type(char ch) {
  if (!Accepts(ch)) return;
  if (rule_ == FieldRule::kCapitals) ch = UpperAscii(ch);
  text_[static_cast<std::size_t>(cursor_)] = ch;
  MoveTo(cursor_ + 1);
}

void FieldBuffer::Clear() {
  std::fill(text_.begin(), text_.end(), ' ');
  MoveTo(0);
}

bool FieldBuffer::Apply(Key key) {
  if (key == kEnterKey || key == kEscKey) return false;
  if (selected_ > 0) {
    // The selection goes with the first key that does something: typing
    // replaces it, Backspace and Delete remove it, a cursor key keeps it.
    const bool typed = !key.IsNamed() && Accepts(key.Character());
    const bool removes = key == kBackspaceKey || key == NamedKey::kDelete;
    if (typed || removes) Clear();
    if (typed || removes || key.IsNamed()) selected_ = 0;
    if (removes) return true;
  }
  if (key == kBackspaceKey) {
    if (past_end_) {
      DeleteAt(cursor_);
      past_end_ = false;
    } else if (cursor_ > 0) {
      DeleteAt(cursor_ - 1);
      MoveTo(cursor_ - 1);
    }
    return true;
  }
  if (key.IsNamed()) return ApplyNamed(key);
  Type(key.Character());
  return true;
}

bool FieldBuffer::ApplyNamed(Key key) {
  const std::optional<NamedKey> named = key.Named();
  if (!named) return false;
  switch (*named) {
    case NamedKey::kLeft:
      // From after the last place, Left comes back onto it.
      MoveTo(past_end_ ? cursor_ : cursor_ - 1);
      return true;
    case NamedKey::kRight: MoveTo(cursor_ + 1); return true;
    case NamedKey::kHome: MoveTo(0); return true;
    case NamedKey::kEnd: MoveTo(LastUsed()); return true;
    case NamedKey::kCtrlLeft: MoveTo(PreviousWord()); return true;
    case NamedKey::kCtrlRight: MoveTo(NextWord()); return true;
    case NamedKey::kDelete:
      DeleteAt(cursor_);
      past_end_ = false;
      return true;
    case NamedKey::kCtrlEnd:
      if (!past_end_) std::fill(text_.begin() + cursor_, text_.end(), ' ');
      return true;
    default: return false;  // a named key the editor leaves to its caller
  }
}

FieldEdit EditField(const std::string& text, const FieldPlace& place, FieldRule rule, const FieldStart& start) {
  FieldBuffer buffer(text, place.width, rule, start.cursor, place.length);
  if (start.select_before_cursor) buffer.SelectBeforeCursor();
  Console& con = TheConsole();
  Key key = start.typed_ahead;
  for (bool first = true;; first = false) {
    const std::string shown =
        buffer.text().substr(static_cast<std::size_t>(buffer.view()), static_cast<std::size_t>(place.width));
    LocalPrint(shown, place.row, place.col, place.fg, place.bg);
    const int selected_shown = std::clamp(buffer.selected() - buffer.view(), 0, place.width);
    if (selected_shown > 0)
      LocalPrint(shown.substr(0, static_cast<std::size_t>(selected_shown)), place.row, place.col, place.bg,
                 place.fg & 7);
    con.MoveTo(place.row, place.col + buffer.cursor() - buffer.view());
    con.ShowCursor(true);
    if (!first || key.empty()) key = ReadConsoleKey();
    if (!buffer.Apply(key)) break;
  }
  con.ShowCursor(false);
  return FieldEdit{buffer.text(), key};
}

}  // namespace qd
