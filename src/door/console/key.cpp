#include "door/console/key.h"

namespace qd {

using key_table::kNamedKeys;
using key_table::NamedKeyScan;

std::string KeyText(NamedKey key) { return std::string(1, '\0') + key_table::ScanOf(key); }

bool IsNamedKeyText(std::string_view text) { return text.size() == 2 && text[0] == '\0'; }

std::optional<NamedKey> NamedKeyOf(std::string_view text) {
  if (!IsNamedKeyText(text)) return std::nullopt;
  for (const NamedKeyScan& k : kNamedKeys)
    if (k.scan == text[1]) return k.key;
  return std::nullopt;
}

int KeyCodeOf(std::string_view text) {
  if (text.empty()) return 0;
  if (IsNamedKeyText(text)) return 256 + static_cast<unsigned char>(text[1]);
  return static_cast<unsigned char>(text[0]);
}

}  // namespace qd
