// Money: a fixed-point value with four decimal places, held as a 64-bit
// integer scaled by 10000 (the stored form of scores, bank and bet).
#pragma once

#include <cstdint>

namespace qd {

using Money = std::int64_t;

constexpr Money kMoneyScale = 10000;

constexpr Money MoneyFromUnits(std::int64_t units) { return units * kMoneyScale; }

// Whole units, rounded to the nearest with halves to the even neighbour.
std::int64_t MoneyToUnits(Money m);

// The league's score: whole units clamped to the 32-bit signed range.
std::int32_t MoneyToScore32(Money m);

}  // namespace qd
