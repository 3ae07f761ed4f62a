/*
 * Reads node numbers from a watch socket's file name or from bare digits; anything that is not a
 * node from 1 to kMaxNode gives 0.
 */
#include "common/file_names.h"

#include <cstring>

#include "common/text.h"

namespace qd {

int WatchSocketNode(std::string_view name) {
  const std::string upper = Upper(name);
  const std::size_t prefix = std::strlen(kWatchFilePrefix), suffix = std::strlen(kWatchSocketSuffix);
  // At least one character must lie between the prefix and the suffix.
  if (upper.size() <= prefix + suffix || !upper.starts_with(kWatchFilePrefix) ||
      !upper.ends_with(kWatchSocketSuffix))
    return 0;
  const std::string_view digits = std::string_view(upper).substr(prefix, upper.size() - prefix - suffix);
  // The name the door writes: a node number without leading zeros.
  if (digits.size() > 5 || digits[0] == '0') return 0;
  int node = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return 0;
    node = node * 10 + (c - '0');
  }
  return node <= kMaxNode ? node : 0;
}

int NodeNumberIn(std::string_view text) {
  if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string_view::npos) return 0;
  const std::int64_t n = ReadNumber(text);
  return n >= 1 && n <= kMaxNode ? static_cast<int>(n) : 0;
}

}  // namespace qd
