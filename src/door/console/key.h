// Keys as the game takes them. A Key is one value: a character, or a named
// key (cursor, function and editing keys), whether the sysop's keyboard
// (curses_terminal.cpp) or the caller's escape sequences (key_decoder.cpp)
// produced it. Code compares keys by value (`key == Key('Y')`,
// `key == NamedKey::kF1`); the one table below gives each named key the PC's
// scan character, which the watch's key messages carry.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qd {

enum class NamedKey {
  kUp, kDown, kLeft, kRight, kHome, kEnd, kPageUp, kPageDown, kInsert, kDelete,
  kCtrlLeft, kCtrlRight, kCtrlEnd,
  kF1, kF2, kF3, kF4, kF5, kF6, kF7, kF8, kF9, kF10, kF11, kF12,
  kAltK,
};

namespace key_table {

struct NamedKeyScan {
  NamedKey key;
  char scan;  // the PC scan character after character 0
};

// The one table of named keys.
inline constexpr NamedKeyScan kNamedKeys[] = {
    {NamedKey::kUp, 'H'},      {NamedKey::kDown, 'P'},     {NamedKey::kLeft, 'K'},     {NamedKey::kRight, 'M'},
    {NamedKey::kHome, 'G'},    {NamedKey::kEnd, 'O'},      {NamedKey::kPageUp, 'I'},   {NamedKey::kPageDown, 'Q'},
    {NamedKey::kInsert, 'R'},  {NamedKey::kDelete, 'S'},   {NamedKey::kCtrlLeft, 's'}, {NamedKey::kCtrlRight, 't'},
    {NamedKey::kCtrlEnd, 'u'}, {NamedKey::kF1, ';'},       {NamedKey::kF2, '<'},       {NamedKey::kF3, '='},
    {NamedKey::kF4, '>'},      {NamedKey::kF5, '?'},       {NamedKey::kF6, '@'},       {NamedKey::kF7, 'A'},
    {NamedKey::kF8, 'B'},      {NamedKey::kF9, 'C'},       {NamedKey::kF10, 'D'},      {NamedKey::kF11, '\x85'},
    {NamedKey::kF12, '\x86'},  {NamedKey::kAltK, '%'},
};

constexpr char ScanOf(NamedKey key) {
  for (const NamedKeyScan& k : kNamedKeys)
    if (k.key == key) return k.scan;
  return 0;
}

}  // namespace key_table

// One key: a character (any byte, the caller's NUL included), a named key,
// or no key at all (the default). A named key is held by its scan
// character, so one the table does not list (a watcher may send any) still
// passes through as a named key that nothing acts on.
class Key {
 public:
  constexpr Key() = default;
  constexpr explicit Key(char c) : code_(static_cast<unsigned char>(c)) {}
  constexpr Key(NamedKey key) : code_(kNamedBase + static_cast<unsigned char>(key_table::ScanOf(key))) {}

  // The key of the watch's key message: one character, or character 0 and
  // a scan character; no key for any other text.
  static Key FromText(std::string_view text);
  std::string Text() const;

  constexpr bool empty() const { return code_ < 0; }
  constexpr bool IsCharacter() const { return code_ >= 0 && code_ < kNamedBase; }
  constexpr bool IsNamed() const { return code_ >= kNamedBase; }
  // The character of a character key; 0 for any other key.
  constexpr char Character() const { return IsCharacter() ? static_cast<char>(code_) : '\0'; }
  // The named key, when the table lists it.
  std::optional<NamedKey> Named() const;
  // Whether the key is a character among `characters`.
  constexpr bool In(std::string_view characters) const {
    return IsCharacter() && characters.find(Character()) != std::string_view::npos;
  }

  friend constexpr bool operator==(const Key&, const Key&) = default;

 private:
  static constexpr int kNamedBase = 256;

  int code_ = -1;  // a character's code, 256 + a named key's scan character, or -1
};

// The key with a letter upper-cased; any other key as it is.
Key Upper(Key key);

// Keys that are characters but have names on the keyboard.
inline constexpr Key kEnterKey('\r');
inline constexpr Key kEscKey('\x1b');
inline constexpr Key kBackspaceKey('\b');

}  // namespace qd
