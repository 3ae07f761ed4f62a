// The hub's round. Members send their node score files whenever their
// schedule says; the hub runs the league as soon as every member with an
// address has delivered one since the last run, and in any case when its
// own schedule runs "IBBS".
//
// ROUND.QD, the round ledger, one text line per member node:
//   <node> <arrived|waiting> <fingerprint>
// "arrived": a file of that node was taken since the last league run.
// <fingerprint>: "<size>:<FNV-1a 64-bit hash in hex>" of the node score
// file as the last league run merged it, "-" when it merged none. A file
// that arrives with that fingerprint was merged already: merging it again
// would replace each of its entries by itself, and the log says so.
//
// The ledger is also the lock that keeps two league commands of the hub
// (two arrivals at once, or an arrival during the scheduled run) from
// running the league together; it is rewritten in place under that lock.
// Its lines concern only when the next run happens, never the league's
// scores: a line that cannot be read counts as "waiting" and "-".
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "common/files.h"
#include "league/league_carry.h"

namespace qd {

struct RoundEntry {
  bool arrived = false;
  std::string merged = "-";
};

// ROUND.QD held for the life of the object.
class RoundLedger {
 public:
  // Waits up to `seconds` for another league command to let it go; throws
  // CarryError after that.
  explicit RoundLedger(double seconds = 120);
  std::map<int, RoundEntry>& entries() { return entries_; }
  void Save();

 private:
  std::optional<OpenFile> file_;  // open, and locked, from construction on
  std::map<int, RoundEntry> entries_;
};

// "<size>:<hash>" of a file's bytes, taken whole or a block at a time.
class Fingerprinter {
 public:
  void Add(std::string_view bytes);
  std::string Text() const;

 private:
  std::uint64_t hash_ = 14695981039346656037ull;
  std::uint64_t size_ = 0;
};
std::string Fingerprint(const std::string& bytes);

// Whether every member but the hub that has an address has delivered its
// node score file since the last league run.
bool RoundComplete(const CarriedLeague& league, RoundLedger& ledger);

// The league run of the hub, under the ledger: the fingerprints of the node
// score files, the league run itself, the ledger made new and, with an
// outbound, the results queued for the members. Returns the exit status.
int RunLeagueRound(const CarriedLeague& league, RoundLedger& ledger, const std::string& outbound);

}  // namespace qd
