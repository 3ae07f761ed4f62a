/*
 * Converts keys to and from the watch message's text: one byte for a character, or a 0 byte
 * followed by a scan character for a named key. It also maps a key back to its table entry.
 */
#include "door/console/key.h"

#include "common/text.h"

namespace qd {

using key_table::kNamedKeys;
using key_table::NamedKeyScan;

Key Key::FromText(std::string_view text) {
  Key key;
  if (text.size() == 1) key.code_ = static_cast<unsigned char>(text[0]);
  // Any other length, or two bytes that do not begin with 0, gives the empty key.
  if (text.size() == 2 && text[0] == '\0') key.code_ = kNamedBase + static_cast<unsigned char>(text[1]);
  return key;
}

std::string Key::Text() const {
  if (IsCharacter()) return std::string(1, Character());
  if (IsNamed()) return std::string(1, '\0') + static_cast<char>(code_ - kNamedBase);
  return {};
}

std::optional<NamedKey> Key::Named() const {
  if (!IsNamed()) return std::nullopt;
  for (const NamedKeyScan& k : kNamedKeys)
    if (Key(k.key) == *this) return k.key;
  return std::nullopt;
}

// Only character keys go through UpperAscii; named and empty keys are returned unchanged.
Key Upper(Key key) { return key.IsCharacter() ? Key(UpperAscii(key.Character())) : key; }

}  // namespace qd
