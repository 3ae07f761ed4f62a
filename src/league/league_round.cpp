/*
 * Keeps ROUND.QD, the hub's ledger of which members' node score files have arrived and the
 * fingerprint of each file last merged. A RoundLedger holds the file open exclusively for its
 * whole life, so league commands that use it run one after another. RoundComplete decides from the
 * ledger whether the league run starts. RunLeagueRound fingerprints this month's files before the
 * run, then starts a new round with them.
 */
#include "league/league_round.h"

#include <cstdio>
#include <sstream>

#include "common/errors.h"
#include "common/retry.h"
#include "door/config.h"
#include "door/error_handler.h"
#include "door/platform.h"
#include "league/league_merge.h"
#include "league/league_records.h"
#include "league/league_send.h"

namespace qd {

RoundLedger::RoundLedger(double seconds) {
  // Retries only while another process holds the file, for up to `seconds`. Any other open error
  // ends the wait at once.
  bool opened = WaitFor(
      [&] {
        try {
          file_.emplace(kRoundFile, OpenFile::kReadWrite, Share::kExclusive);
          return true;
        } catch (const RunTimeError& e) {
          if (!e.HeldByAnother()) throw CarryError(std::string("cannot open ROUND.QD: ") + e.what());
          return false;
        }
      },
      seconds);
  if (!opened) throw CarryError("ROUND.QD stayed locked by another league command");
  for (const std::string& line : SplitLines(file_->ReadAll())) {
    std::istringstream in(line);
    int node = 0;
    std::string state, merged;
    // A line such as "3 arrived 84:…" sets node 3. A malformed line or a node outside 1..20 is
    // dropped. Any state other than "arrived" reads as waiting.
    if (!(in >> node >> state >> merged) || node < 1 || node > kMaxLeagueMembers) continue;
    entries_[node] = RoundEntry{state == "arrived", merged};
  }
}

void RoundLedger::Save() {
  std::string text;
  for (const auto& [node, e] : entries_)
    text += std::to_string(node) + (e.arrived ? " arrived " : " waiting ") + e.merged + "\r\n";
  // Truncating first keeps a shorter text from leaving the old file's tail behind.
  file_->Truncate(0);
  file_->WriteAt(0, text);
  file_->Sync();
}

void Fingerprinter::Add(std::string_view bytes) {
  // Each byte is folded in by xor, then multiplied; the 64-bit product wraps.
  for (unsigned char c : bytes) hash_ = (hash_ ^ c) * 1099511628211ull;
  size_ += bytes.size();
}

std::string Fingerprinter::Text() const {
  char hex[17];
  // Sixteen hex digits plus the terminating NUL fill the 17 bytes. An 84-byte file gives "84:"
  // followed by 16 digits.
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash_));
  return std::to_string(size_) + ":" + hex;
}

std::string Fingerprint(const std::string& bytes) {
  Fingerprinter f;
  f.Add(bytes);
  return f.Text();
}

bool RoundComplete(const CarriedLeague& league, RoundLedger& ledger) {
  for (int node = kHubNode + 1; node <= league.Members(); ++node) {
    auto it = ledger.entries().find(node);
    // A member with no address in LEAGUE.QD never holds the round up. A member with an address but
    // no ledger line counts as not arrived.
    if (league.Address(node) && (it == ledger.entries().end() || !it->second.arrived)) return false;
  }
  return true;
}

int RunLeagueRound(const CarriedLeague& league, RoundLedger& ledger, const std::string& outbound) {
  // 1. What the run is about to merge: the node score files of this month.
  // Taken first: a file that arrives during the run is then merged again
  // by the next one, never skipped.
  const int month = TheClock().Today().month;
  std::map<int, std::string> merged;
  for (int node = 1; node <= league.file.node_limit; ++node) {
    const std::string name = NodeScoreFileName(node);
    std::string bytes = RunFileStep([&] { return FileExists(name) ? ReadWholeFile(name, SharedMode()) : ""; });
    // A file shorter than one record is never fingerprinted, so it is recorded as "-".
    if (bytes.size() >= kLeagueScoreRecordLength && DecodeLeagueScore(bytes).month == month)
      merged[node] = Fingerprint(bytes);
  }
  ResetSharingRetries();
  // 2. The league run.
  ProcessLeague();
  // 3. A new round begins.
  for (int node = 1; node <= league.Members(); ++node) {
    auto it = merged.find(node);
    // Every member goes back to waiting, keeping the fingerprint of what this run merged.
    ledger.entries()[node] = RoundEntry{false, it == merged.end() ? "-" : it->second};
  }
  ledger.Save();
  // 4. The results go out.
  if (outbound.empty()) {
    LeagueNote("No outbound given (OUTBOUND=<dir> or QD_OUTBOUND): the league's files were not queued for the members.");
    return 0;
  }
  return QueueLeagueResults(league, outbound) ? 0 : 1;
}

}  // namespace qd
