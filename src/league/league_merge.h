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
#include "common/files.h"
#include "league/league_file.h"
#include "league/league_records.h"

namespace qd {

// The master score file being rebuilt: a copy of MASTER.QD (its whole
// records, then the bytes of a partial record after them, which stay until
// an appended entry covers them) into which node records are merged where
// they lie. A node record replaces the first entry of the same player and
// BBS name (trimmed, case-blind) or is appended. An index of the entries'
// name hashes finds that entry, where a search from record 1 for every node
// record would take quadratic time; the entries themselves are not held:
// only the few whose hashes match are read back and compared in place.
class MasterMerge {
 public:
  // Copies `master` (none: an empty master score file) into `out`, a new
  // file, indexing its entries on the way.
  MasterMerge(RecordFile* master, OpenFile* out);
  void Merge(const LeagueScoreRecord& node_record);
  std::int64_t count() const { return count_; }  // whole records in `out`

 private:
  OpenFile* out_;
  std::int64_t count_ = 0;
  // The month field of the master file carries no meaning, but member
  // systems have always received it as the search left it: a replaced
  // entry keeps its own month, an appended one takes the month of the
  // entry that was last before it, which is always the old file's last
  // entry (0 in an empty file).
  std::int16_t appended_month_ = 0;
  std::unordered_multimap<std::uint64_t, std::int64_t> entries_;  // name hash -> record number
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
