// The ranking written out the long way, as reference for the records tests
// and the records benchmark: passes of neighbour exchanges, on a list and on
// the records of a player file in place. Quadratic; only for comparison.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "common/files.h"
#include "records/player_file.h"
#include "records/player_record.h"

namespace qd::literal {

// The (record number, score) list of records in file order, numbered from 1.
inline std::vector<RankEntry> RankEntriesOf(const std::vector<PlayerRecord>& records) {
  std::vector<RankEntry> out;
  for (std::size_t i = 0; i < records.size(); ++i) out.push_back({static_cast<int>(i) + 1, records[i].score});
  return out;
}

// Passes over the list, exchanging neighbours when the first score is
// strictly lower, until a pass makes no exchange.
inline std::vector<RankEntry> RankByPasses(std::vector<RankEntry> list) {
  bool exchanged = true;
  while (exchanged) {
    exchanged = false;
    for (std::size_t i = 0; i + 1 < list.size(); ++i) {
      if (list[i].score < list[i + 1].score) {
        std::swap(list[i], list[i + 1]);
        exchanged = true;
      }
    }
  }
  return list;
}

// The same passes made on the records of the file itself: read the records
// at i and i + 1, write each back at the other's number when the first
// score is strictly lower; after a pass whose last exchange was at k, the
// next pass compares only the pairs starting at 1 to k - 1.
inline void RankFileByPasses(const std::string& file_name) {
  RecordFile file(file_name, kPlayerRecordLength, Share::kNone);
  std::int64_t last_start = file.Count() - 1;
  while (last_start >= 1) {
    std::int64_t last_exchange = 0;
    for (std::int64_t i = 1; i <= last_start; ++i) {
      std::string a = file.Read(i);
      std::string b = file.Read(i + 1);
      if (DecodePlayerRecord(a).score < DecodePlayerRecord(b).score) {
        file.Write(i, b);
        file.Write(i + 1, a);
        last_exchange = i;
      }
    }
    last_start = last_exchange - 1;
  }
}

}  // namespace qd::literal
