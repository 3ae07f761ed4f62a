// A straightforward transcription of the league merge as first written: for
// every node record, MASTER.QD is searched from record 1, one record read
// from the file at a time, and the record buffer keeps the month of the
// master record read last. The tests compare the indexed merge with it and
// the benchmark times both.
#pragma once

#include <cstdint>
#include <string>

#include "common/files.h"
#include "league/league_file.h"
#include "league/league_merge.h"
#include "league/league_records.h"

namespace qd::test {

inline void LiteralLeagueMerge(int month) {
  LeagueFile league = ReadLeagueFile();
  std::int16_t buffer_month = 0;
  for (int n = 1; n <= league.node_limit; ++n) {
    std::string name = NodeScoreFileName(n);
    if (!FileExists(name)) continue;
    RecordFile node(name, kLeagueScoreRecordLength, Share::kNone, false);
    int first_month = node.Count() == 0 ? 0 : DecodeLeagueScore(node.Read(1)).month;
    if (first_month != month) continue;
    RecordFile master(kMasterFile, kLeagueScoreRecordLength, Share::kNone);
    for (std::int64_t i = 1; i <= node.Count(); ++i) {
      LeagueScoreRecord record = DecodeLeagueScore(node.Read(i));
      if (!IsLeagueMember(league, n, record.bbs_name)) continue;
      std::int64_t count = master.Count();
      std::int64_t position = count + 1;
      for (std::int64_t j = 1; j <= count; ++j) {
        LeagueScoreRecord entry = DecodeLeagueScore(master.Read(j));
        buffer_month = entry.month;
        if (SameLeagueEntry(entry, record)) {
          position = j;
          break;
        }
      }
      master.Write(position, EncodeLeagueScore(MasterEntryFrom(record, buffer_month)));
    }
  }
}

}  // namespace qd::test
