// The game's pseudo-random generator: a 24-bit linear congruential sequence
// seeded once per run from the time of day. Every shuffle continues the same
// sequence, so a hand is fixed by the seed and the hands before it.
#pragma once

#include <cstdint>

namespace qd {

inline constexpr std::uint32_t kInitialSeed = 0x050000;  // before seeding
inline constexpr std::uint32_t kSeedModulus = 1u << 24;

struct RandomState {
  std::uint32_t seed = kInitialSeed;  // 24 bits
};

RandomState& TheRandomState();  // the run's (run_state.h)

// Seeds from the time of day (seconds since midnight, as the clock gives
// it): the time is taken in single precision and widened to a double; the
// exclusive or of the double's two highest 16-bit words replaces bits 8 to
// 23 of the seed, bits 0 to 7 stay.
void SeedRandom(double seconds_since_midnight);

// Advances the seed and returns seed / 2^24: at least 0, below 1.
float NextRandom();

// Advances the seed and returns a deck position 1 to 57, computed exactly in
// integers: floor(seed * 57 / 2^24) + 1.
int NextDeckPosition();

}  // namespace qd
