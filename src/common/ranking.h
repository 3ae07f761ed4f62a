// The one ranking order of the game's record files (players, and the league's
// score entries): score highest first, equal scores in record order. Files
// are ranked in one pass read in blocks, keeping per record only what the
// ranking needs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/files.h"
#include "common/money.h"

namespace qd {

// One entry of a ranking: a record number and its score.
struct RankEntry {
  int number = 0;
  Money score = 0;
  bool operator==(const RankEntry&) const = default;
};

// The ranking order of a list of (record number, score) pairs in record
// order: score highest first, equal scores in record order (the order in
// which the players first played in the month).
std::vector<RankEntry> RankPlayers(std::vector<RankEntry> list);

// How a ranking sorts its keys. kInPlace holds nothing but the keys (a
// visit's listings, which keep a node's memory small); kStable holds a
// spare copy of them while it sorts, and sorts only the scores' bits in a
// few sequential passes, faster on a large file (the month's close, which
// holds more than that anyway).
enum class RankingSort { kInPlace, kStable };

// Every record of a file as a (record number, score) pair in ranking order;
// `score_offset` is where the record holds its 8-byte score. Each pair is
// kept as one 64-bit key, the score above the record number, whenever every
// score fits beside the numbers (it does unless scores lie near the ends
// of the 64-bit range): 8 bytes a record instead of 16.
class RecordRanking {
 public:
  RecordRanking() = default;
  RecordRanking(const RecordFile& file, std::size_t score_offset, RankingSort sort = RankingSort::kInPlace);
  std::int64_t size() const;
  // The entry at `place`, counted from 0.
  RankEntry at(std::int64_t place) const;

 private:
  // A key from a pair, and back.
  std::uint64_t KeyOf(int number, Money score) const;
  RankEntry EntryOf(std::uint64_t key) const;
  // A score too far from 0 for the keys: the pairs so far move to `wide_`.
  void Widen();
  // The keys into descending order: the ranking order.
  void SortKeys(RankingSort sort);

  int number_bits_ = 1;
  std::vector<std::uint64_t> keys_;
  std::vector<RankEntry> wide_;
  bool is_wide_ = false;
};

// The ranked records are gathered a window of places at a time, a window
// holding about this many bytes of records: one pass over the file a
// window, and the window's records in memory.
inline constexpr std::size_t kRankedWindowBytes = 32 * 1024 * 1024;

// Writes the records of `ranking` (a ranking of `file`), whole, to `out` from
// its current position, in ranking order. The file is read in blocks, in
// file order: each window of places is gathered by one pass over the part of
// the file that holds its records, written out in blocks, and its disk
// writes started. The ranking is let go once each record's place is noted (4 bytes
// a record), so the most it holds is that and one window.
void WriteRankedRecords(const RecordFile& file, RecordRanking ranking, OpenFile* out,
                        std::size_t window_bytes = kRankedWindowBytes);

// The first `count` records of a file in ranking order (whole, as stored),
// found in one pass that keeps no more than `count` records.
std::vector<std::string> TopRecords(const RecordFile& file, std::size_t score_offset, std::size_t count);

}  // namespace qd
