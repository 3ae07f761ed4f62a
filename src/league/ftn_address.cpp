/*
 * Parses, formats and compares network addresses of the form zone:net/node[.point][@domain], and
 * names a system's outbound files. The parser consumes the text piece by piece with TakeNumber and
 * TakeChar. It succeeds only when nothing is left over at the end.
 */
#include "league/ftn_address.h"

#include <cstdio>

namespace qd {
namespace {

// Reads a decimal number of 1 to 5 digits from the front of `text`, no
// greater than 32767.
std::optional<int> TakeNumber(std::string_view* text) {
  std::size_t n = 0;
  int value = 0;
  while (n < text->size() && n < 6 && (*text)[n] >= '0' && (*text)[n] <= '9') value = value * 10 + ((*text)[n++] - '0');
  // "32768" is rejected, while "00007" reads as 7.
  if (n == 0 || n > 5 || value > 32767) return std::nullopt;
  text->remove_prefix(n);
  return value;
}

bool TakeChar(std::string_view* text, char c) {
  if (text->empty() || text->front() != c) return false;
  text->remove_prefix(1);
  return true;
}

}  // namespace

std::optional<FtnAddress> ParseFtnAddress(std::string_view text) {
  FtnAddress a;
  std::optional<int> zone = TakeNumber(&text);
  // Zone 0 is no address.
  if (!zone || *zone < 1 || !TakeChar(&text, ':')) return std::nullopt;
  std::optional<int> net = TakeNumber(&text);
  if (!net || !TakeChar(&text, '/')) return std::nullopt;
  std::optional<int> node = TakeNumber(&text);
  if (!node) return std::nullopt;
  a.zone = *zone;
  a.net = *net;
  a.node = *node;
  if (TakeChar(&text, '.')) {
    std::optional<int> point = TakeNumber(&text);
    if (!point) return std::nullopt;
    a.point = *point;
  }
  if (TakeChar(&text, '@')) {
    // An "@" with nothing after it is rejected.
    if (text.empty()) return std::nullopt;
    for (char c : text)
      if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
            c == '.'))
        return std::nullopt;
    // Lower-cased, so domains compare without regard to case.
    for (char c : text) a.domain += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    // Consumed, so the check for leftover text passes.
    text = {};
  }
  if (!text.empty()) return std::nullopt;
  return a;
}

std::string FormatFtnAddress(const FtnAddress& a) {
  std::string out = std::to_string(a.zone) + ":" + std::to_string(a.net) + "/" + std::to_string(a.node);
  // Point 0 is not written, so the parsed text "1:2/3.0" formats as "1:2/3".
  if (a.point != 0) out += "." + std::to_string(a.point);
  if (!a.domain.empty()) out += "@" + a.domain;
  return out;
}

bool SameSystem(const FtnAddress& a, const FtnAddress& b) {
  if (a.zone != b.zone || a.net != b.net || a.node != b.node || a.point != b.point) return false;
  // A missing domain matches any domain.
  return a.domain.empty() || b.domain.empty() || a.domain == b.domain;
}

std::string OutboundBaseName(const FtnAddress& a) {
  char name[9];
  // Net 1 and node 102 give "0001" and "0066". Values up to 32767 need at most four hex digits, so
  // eight characters and the terminator fit.
  std::snprintf(name, sizeof name, "%04x%04x", static_cast<unsigned>(a.net), static_cast<unsigned>(a.node));
  return name;
}

}  // namespace qd
