// Evaluates every five-card hand of the 57-card deck (4,187,106 of them),
// reports hands per second and how many hands fall in each payout category.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <cstdio>

#include "poker/deck.h"
#include "poker/evaluate.h"

namespace {

using Counts = std::array<std::int64_t, qd::kPayoutCodes>;

// Indexed by payout code. The counters and the printed table take their names from here.
const char* const kCategoryNames[qd::kPayoutCodes] = {
    "nothing",         "straight_flush", "four_of_a_kind", "full_house",       "flush",
    "straight",        "three_of_a_kind", "two_pairs",     "jacks_or_better"};

// One pass over all hands; returns the count per payout code.
Counts EvaluateAllHands(const qd::Deck& deck) {
  Counts counts{};
  qd::HandSlots slots;
  // With a < b < c < d < e over positions 1 to 57, each hand comes once: 57·56·55·54·53 / 120 =
  // 4,187,106.
  for (int a = 1; a <= qd::kDeckSize; ++a) {
    for (int b = a + 1; b <= qd::kDeckSize; ++b) {
      for (int c = b + 1; c <= qd::kDeckSize; ++c) {
        for (int d = c + 1; d <= qd::kDeckSize; ++d) {
          for (int e = d + 1; e <= qd::kDeckSize; ++e) {
            const int positions[] = {a, b, c, d, e};
            for (int i = 0; i < 5; ++i) {
              // The hand fills slots 1 to 5.
              slots[i + 1] = qd::HandSlot{static_cast<std::int16_t>(positions[i]),
                                          deck[positions[i]].rank};
            }
            ++counts[qd::PayoutCodeOf(qd::EvaluateHand(slots, deck))];
          }
        }
      }
    }
  }
  return counts;
}

void PrintCounts(const Counts& counts) {
  std::int64_t total = 0;
  std::fprintf(stderr, "%-16s %9s\n", "payout category", "hands");
  // Codes 1 and up come first and "nothing" (code 0) last. The total covers every code and should
  // match the hand count.
  for (int code = 1; code < qd::kPayoutCodes; ++code) {
    std::fprintf(stderr, "%d %-14s %9lld\n", code, kCategoryNames[code],
                 static_cast<long long>(counts[code]));
  }
  std::fprintf(stderr, "0 %-14s %9lld\n", kCategoryNames[0], static_cast<long long>(counts[0]));
  for (std::int64_t n : counts) total += n;
  std::fprintf(stderr, "  %-14s %9lld\n", "total", static_cast<long long>(total));
}

void BM_EvaluateAllHands(benchmark::State& state) {
  const qd::Deck deck = qd::BuildDeck(1);
  Counts counts{};
  for (auto _ : state) {
    // Every iteration gives the same counts, so those of the last one are kept.
    counts = EvaluateAllHands(deck);
    benchmark::DoNotOptimize(counts);
  }
  std::int64_t hands = 0;
  for (int code = 0; code < qd::kPayoutCodes; ++code) {
    hands += counts[code];
    state.counters[kCategoryNames[code]] = static_cast<double>(counts[code]);
  }
  // The rate counter multiplies the hands of one pass by the iterations and divides by the time,
  // giving hands per second.
  state.counters["hands_per_second"] =
      benchmark::Counter(static_cast<double>(hands), benchmark::Counter::kIsIterationInvariantRate);
  // The table is printed once per process, however many times the benchmark runs.
  static bool printed = false;
  if (!printed) {
    PrintCounts(counts);
    printed = true;
  }
}
BENCHMARK(BM_EvaluateAllHands)->Unit(benchmark::kMillisecond);

}  // namespace
