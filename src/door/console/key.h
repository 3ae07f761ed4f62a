// The keys the door knows by name, and the one table that gives each its
// key text. A key reaches the game as a text: one character, or for a named
// key the PC's character 0 followed by the key's scan character (Up is
// "\0H", F1 "\0;"), the same whether the sysop's keyboard
// (curses_terminal.cpp) or the caller's escape sequences (key_decoder.cpp)
// produced it. Code names a key by NamedKey and asks KeyText, NamedKeyOf or
// KeyCode; only the table below spells the scan characters.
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

// The key text of a named key.
std::string KeyText(NamedKey key);
// Whether a key text is a named key's (character 0 and a scan character).
bool IsNamedKeyText(std::string_view text);
// The named key a key text stands for; none for a character (or a text no
// named key has).
std::optional<NamedKey> NamedKeyOf(std::string_view text);
// A key as the sysop's tools read keys (ReadConsoleKeyCode): a character's
// code, or 256 plus a named key's scan character.
constexpr int KeyCode(NamedKey key) { return 256 + static_cast<unsigned char>(key_table::ScanOf(key)); }
int KeyCodeOf(std::string_view text);

}  // namespace qd
