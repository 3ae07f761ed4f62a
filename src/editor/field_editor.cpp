#include "editor/field_editor.h"

#include <algorithm>
#include <optional>

#include "common/text.h"
#include "door/console/console.h"
#include "door/input.h"
#include "door/platform.h"
#include "editor/local_console.h"

namespace qd {

FieldBuffer::FieldBuffer(std::string text, int width, FieldRule rule, int cursor)
    : text_(std::move(text)), width_(std::max(width, 1)), rule_(rule) {
  if (static_cast<int>(text_.size()) < width_) text_.resize(static_cast<std::size_t>(width_), ' ');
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

// Overwrite mode: the typed character replaces the one under the cursor,
// which then moves on (it stays on the last position of a full field).
void FieldBuffer::Type(char ch) {
  if (rule_ == FieldRule::kDigits && (ch < '0' || ch > '9')) return;
  if (rule_ == FieldRule::kCapitals) ch = UpperAscii(ch);
  text_[static_cast<std::size_t>(cursor_)] = ch;
  MoveTo(cursor_ + 1);
}

bool FieldBuffer::Apply(Key key) {
  if (key == kEnterKey || key == kEscKey) return false;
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
  // Printable ASCII only: a byte above 126 would be half of a UTF-8
  // character typed on the sysop's terminal.
  const char c = key.Character();
  if (c >= 32 && c <= 126) Type(c);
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

FieldEdit EditField(const std::string& text, const FieldPlace& place, FieldRule rule, int cursor) {
  FieldBuffer buffer(text, place.width, rule, cursor);
  Console& con = TheConsole();
  Key key;
  do {
    LocalPrint(buffer.text().substr(static_cast<std::size_t>(buffer.view()), static_cast<std::size_t>(place.width)),
               place.row, place.col, place.fg, place.bg);
    con.MoveTo(place.row, place.col + buffer.cursor() - buffer.view());
    con.ShowCursor(true);
    key = ReadConsoleKey();
  } while (buffer.Apply(key));
  con.ShowCursor(false);
  return FieldEdit{buffer.text(), key};
}

}  // namespace qd
