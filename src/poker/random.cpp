/*
 * Keeps one 24-bit linear congruential generator in the run's RandomState; each step sets seed to
 * (seed × 16598013 + 12820163) mod 2^24. SeedRandom sets bits 8 to 23 from the time of day, and
 * NextRandom and NextDeckPosition both advance this same sequence.
 */
#include "poker/random.h"

#include <bit>

#include "poker/deck.h"

namespace qd {

namespace {

constexpr std::uint32_t kMultiplier = 16598013;
constexpr std::uint32_t kIncrement = 12820163;

std::uint32_t Advance() {
  std::uint32_t& seed = TheRandomState().seed;
  // Computed in 64 bits so the product cannot wrap before the modulus.
  seed = static_cast<std::uint32_t>((std::uint64_t{seed} * kMultiplier + kIncrement) % kSeedModulus);
  return seed;
}

}  // namespace

void SeedRandom(double seconds_since_midnight) {
  const double widened = static_cast<float>(seconds_since_midnight);
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(widened);
  const std::uint32_t high_words = ((bits >> 48) ^ (bits >> 32)) & 0xFFFF;
  std::uint32_t& seed = TheRandomState().seed;
  seed = (high_words << 8) | (seed & 0xFF);
}

float NextRandom() { return static_cast<float>(Advance()) / static_cast<float>(kSeedModulus); }

int NextDeckPosition() {
  const std::uint64_t s = Advance();
  // Because seed < 2^24, the result runs from 1 to 57.
  return static_cast<int>((s * kDeckSize) >> 24) + 1;
}

}  // namespace qd
