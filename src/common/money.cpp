/*
 * Turns fixed-point money into whole units by floor division followed by rounding of the
 * remainder, and clamps those units to the 32-bit range for the league score.
 */
#include "common/money.h"

#include <limits>

namespace qd {

std::int64_t MoneyToUnits(Money m) {
  std::int64_t q = m / kMoneyScale;
  std::int64_t r = m % kMoneyScale;
  // C++ division truncates toward zero, so a negative remainder is moved up: -15000 gives q -1, r
  // -5000, then q -2, r 5000, and the even q -2 stays.
  if (r < 0) {  // floor division
    r += kMoneyScale;
    q -= 1;
  }
  if (r * 2 > kMoneyScale || (r * 2 == kMoneyScale && (q & 1))) q += 1;
  return q;
}

std::int32_t MoneyToScore32(Money m) {
  std::int64_t u = MoneyToUnits(m);
  if (u > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
  if (u < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(u);
}

}  // namespace qd
