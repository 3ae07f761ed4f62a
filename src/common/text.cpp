/*
 * Implements the shared text helpers, each returning a new string except the number readers,
 * NameHash and WithoutByteOrderMark, which returns a view into its argument. Trimming strips
 * spaces only, never tabs, and upper-casing changes ASCII letters only, so NameKey, SameName and
 * NameHash agree on which names are equal. ReadNumber is the single parser of numbers from text,
 * and ReadNumber16 narrows its result. The rest format small pieces of screen and report text and
 * count serial days.
 */
#include "common/text.h"

#include <cctype>
#include <limits>

namespace qd {

std::string TrimLeft(std::string_view s) {
  // A string of only spaces, or an empty one, finds no position and yields an empty string.
  std::size_t i = s.find_first_not_of(' ');
  return i == std::string_view::npos ? std::string() : std::string(s.substr(i));
}

std::string TrimRight(std::string_view s) {
  std::size_t i = s.find_last_not_of(' ');
  return i == std::string_view::npos ? std::string() : std::string(s.substr(0, i + 1));
}

std::string Trim(std::string_view s) { return TrimRight(TrimLeft(s)); }

std::string Upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = UpperAscii(c);
  return out;
}

std::string NameKey(std::string_view s) { return Upper(Trim(s)); }

std::string PlayerNameOf(std::string_view name) {
  // Trimmed first so the 30 characters count from the first letter, then trimmed right again
  // because the cut can end on a space.
  return TrimRight(std::string_view(Trim(name)).substr(0, kPlayerNameWidth));
}

std::uint64_t NameHash(std::string_view s) {
  // Skips the end spaces by index instead of calling Trim, so no string is built while the hashed
  // bytes stay those of NameKey(s).
  std::size_t begin = 0, end = s.size();
  while (begin < end && s[begin] == ' ') ++begin;
  while (end > begin && s[end - 1] == ' ') --end;
  // FNV-1a over the upper-cased bytes.
  std::uint64_t h = 14695981039346656037ull;
  for (std::size_t i = begin; i < end; ++i) {
    h ^= static_cast<unsigned char>(UpperAscii(s[i]));
    h *= 1099511628211ull;
  }
  return h;
}

std::int64_t RoundHalfEvenDiv(std::int64_t num, std::int64_t den) {
  if (den < 0) { num = -num; den = -den; }
  // Division truncates toward zero, so a negative remainder is moved into 0..den-1 to make q the
  // floor. For -7/2: q -3 and r -1 become r 1 and q -4; 2r equals den and q is even, so -4.
  std::int64_t q = num / den, r = num % den;
  if (r < 0) { r += den; q -= 1; }
  if (2 * r > den || (2 * r == den && (q & 1))) q += 1;
  return q;
}

std::int64_t ReadNumber(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
  // Leaves room so whole * 10 + 9 never overflows; once whole passes it, each further digit only
  // marks the number clamped.
  constexpr std::int64_t kLimit = std::numeric_limits<std::int64_t>::max() / 10 - 10;
  std::int64_t whole = 0;
  bool digits = false, clamped = false;
  while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) {
    digits = true;
    if (whole > kLimit) clamped = true; else whole = whole * 10 + (s[i] - '0');
    ++i;
  }
  // The fraction decides the rounding: above, below or exactly one half.
  int half = -1;  // -1 below, 0 exactly half, 1 above
  if (i < s.size() && s[i] == '.') {
    ++i;
    if (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) {
      digits = true;
      int first = s[i++] - '0';
      bool rest_nonzero = false;
      while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])))
        if (s[i++] != '0') rest_nonzero = true;
      // Only the first fraction digit and whether any later digit is nonzero matter: "1.51" and
      // "1.5" give 2, "2.5" stays 2, "1.49" gives 1.
      if (first > 5 || (first == 5 && rest_nonzero)) half = 1;
      else if (first == 5) half = 0;
    }
  }
  // Text with no digit, such as "-" or ".", reads 0; characters after the number are ignored, so
  // "12abc" reads 12.
  if (!digits) return 0;
  if (clamped) return negative ? std::numeric_limits<std::int64_t>::min() : std::numeric_limits<std::int64_t>::max();
  if (half == 1 || (half == 0 && (whole & 1))) whole += 1;
  return negative ? -whole : whole;
}

std::int16_t ReadNumber16(std::string_view s) {
  std::int64_t v = ReadNumber(s);
  if (v > 32767) return 32767;
  if (v < -32768) return -32768;
  return static_cast<std::int16_t>(v);
}

std::string RightAligned(std::string_view value, int width) {
  const int pad = width - static_cast<int>(value.size());
  return std::string(pad > 0 ? static_cast<std::size_t>(pad) : 0, ' ') + std::string(value);
}

std::string Plural(std::int64_t n, const char* one) {
  return std::to_string(n) + " " + one + (n == 1 ? "" : "s");
}

std::string_view WithoutByteOrderMark(std::string_view text) {
  constexpr std::string_view kMark = "\xEF\xBB\xBF";
  return text.substr(0, kMark.size()) == kMark ? text.substr(kMark.size()) : text;
}

std::string Harmless(std::string_view s) {
  std::string out(s);
  // Each control byte is replaced one for one, so the text keeps its length.
  for (char& c : out)
    if (IsControlByte(static_cast<unsigned char>(c))) c = '.';
  return out;
}

std::string WithoutControls(std::string_view s) {
  std::string out;
  for (char c : s)
    if (!IsControlByte(static_cast<unsigned char>(c))) out += c;
  return out;
}

std::string GroupThousands(std::string_view digits) {
  // Leading spaces are dropped but trailing ones are not, and the digits are not checked.
  std::string t = TrimLeft(digits);
  std::string sign;
  if (!t.empty() && (t[0] == '-' || t[0] == '+')) {
    sign = t.substr(0, 1);
    t.erase(0, 1);
  }
  std::size_t n = t.size();
  if (n <= 3) return sign + t;
  // The first group takes the n % 3 leftover digits: "1234567" gives "1", then ",234" and ",567";
  // with no leftover, the first comma is skipped because out is still empty.
  std::size_t r = n % 3;
  std::string out = t.substr(0, r);
  for (std::size_t i = r; i < n; i += 3) {
    if (!out.empty()) out += ',';
    out += t.substr(i, 3);
  }
  return sign + out;
}

std::string OrdinalDay(int d) {
  if (d < 1 || d > 31) return "";
  const char* suffix = "th";
  if (d == 1 || d == 21 || d == 31) suffix = "st";
  else if (d == 2 || d == 22) suffix = "nd";
  else if (d == 3 || d == 23) suffix = "rd";
  return std::to_string(d) + suffix;
}

std::string MonthName(int m) {
  static const char* const kNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                       "July",    "August",   "September", "October", "November", "December"};
  return (m >= 1 && m <= 12) ? kNames[m - 1] : "";
}

std::string RankLabel(int n, int lead, int trail) {
  // The extra spaces right-align numbers up to three digits: n 7 with lead 1 gives "   7.", n 123
  // gives " 123.".
  if (n >= 1 && n <= 9) lead += 2;
  else if (n >= 10 && n <= 99) lead += 1;
  if (lead < 0) lead = 0;
  if (trail < 0) trail = 0;
  return std::string(lead, ' ') + std::to_string(n) + "." + std::string(trail, ' ');
}

std::int16_t DayNumberOf(const Date& d) {
  // Days before each month in a non-leap year; a month outside 1..12 counts as January.
  static const int kBefore[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
  int n = (d.month >= 1 && d.month <= 12) ? kBefore[d.month - 1] : 0;
  if (IsLeapYear(d.year) && d.month > 2) n += 1;
  if (d.year > 1991) {
    n += 365 * (d.year - 1991);
    // Leap days of the whole years since 1991 (1992 is the first).
    int y = d.year - 1;
    auto leaps_upto = [](int year) { return year / 4 - year / 100 + year / 400; };
    // For 1 March 1992: 59, plus 1 for the leap year, 365 for 1991, no leap days before 1992, plus
    // day 1 gives 426.
    n += leaps_upto(y) - leaps_upto(1991);
  }
  n += d.day;
  return static_cast<std::int16_t>(n);
}

}  // namespace qd
