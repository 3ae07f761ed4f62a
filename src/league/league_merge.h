// The league run: the member list rebuilt from LEAGUE.QD, the node score
// files of this month merged into MASTER.QD, and the time of the merge
// stamped. The run itself does no screen output; ProcessLeague prints what
// it returns.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "common/date.h"
#include "league/league_file.h"
#include "league/league_records.h"

namespace qd {

// The master score file in memory while node records are merged into it.
// A node record replaces the first entry of the same player and BBS name
// (trimmed, case-blind) or is appended; an index finds that entry, where a
// search from record 1 for every node record would take quadratic time.
class MasterMerge {
 public:
  explicit MasterMerge(std::vector<LeagueScoreRecord> records);
  void Merge(const LeagueScoreRecord& node_record);
  const std::vector<LeagueScoreRecord>& records() const { return records_; }

 private:
  std::vector<LeagueScoreRecord> records_;
  std::unordered_map<std::string, std::size_t> first_;  // entry key -> index
};

// The master entry a node record becomes: the node record's fields, its
// score clamped to the league's 32-bit range, and `month`.
LeagueScoreRecord MasterEntryFrom(const LeagueScoreRecord& node_record, std::int16_t month);

struct NodeMergeCount {
  int node = 0;
  std::string file_name;     // "QD-3.DAT"
  std::int64_t merged = 0;   // records written into the master score file
  std::int64_t skipped = 0;  // records whose BBS name is not a line of group `node`
};

struct LeagueRunResult {
  bool league_found = false;
  std::vector<std::string> warnings;  // problems of LEAGUE.QD and what was made of them
  int members = 0;                    // records written to WHOSWHO.DAT
  std::vector<NodeMergeCount> nodes;  // node score files of this month, in node order
  bool MasterUpdated() const { return !nodes.empty(); }
};

// Runs the merge in the working directory. `today` gives the month a node
// score file must carry in its record 1; `today` and `seconds` are the
// time stamp written when a node score file was merged.
LeagueRunResult RunLeagueMerge(const Date& today, double seconds);

// The "IBBS" run: clears the local screen, runs the merge at the clock's
// time and prints its lines. Returns to the caller, which ends the program.
void ProcessLeague();

}  // namespace qd
