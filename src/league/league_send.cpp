/*
 * Sends the league's files out through the mailer's outbound. SendNodeScores queues a member's
 * node score file for the hub, and QueueLeagueResults queues the hub's result files for each other
 * member. Both read through ReadIfThere, reset the sharing retries once the reads are done, and
 * hand a list of SpoolFile to QueueInOutbound. A CarryError from QueueInOutbound becomes a
 * LeagueNote line, and a status or false.
 */
#include "league/league_send.h"

#include "common/file_names.h"
#include "common/files.h"
#include "common/retry.h"
#include "door/config.h"
#include "door/error_handler.h"
#include "league/league_records.h"
#include "league/outbound.h"

namespace qd {
namespace {

// The file's bytes, or nothing when it does not exist.
std::optional<std::string> ReadIfThere(const std::string& name) {
  return RunFileStep([&]() -> std::optional<std::string> {
    if (!FileExists(name)) return std::nullopt;
    return ReadWholeFile(name, SharedMode());
  });
}

}  // namespace

int SendNodeScores(const std::string& outbound) {
  // 1. Who this system is, and where the hub is.
  CarriedLeague league = ReadCarriedLeague();
  // The checks run in this order and each one ends with status 1, so the note names only the first
  // thing missing.
  if (league.Members() == 0) {
    LeagueNote("IBBS SEND: there is no LEAGUE.QD, or it holds no group: this system is in no league.");
    return 1;
  }
  if (league.this_node == 0) {
    LeagueNote("IBBS SEND: the BBS name \"" + TheDoorConfig().bbs_name + "\" is in no group of LEAGUE.QD.");
    return 1;
  }
  if (league.this_node == kHubNode) {
    LeagueNote("IBBS SEND: this system is the league's hub (group 1); its node score file is merged where it lies.");
    return 1;
  }
  std::optional<FtnAddress> hub = league.Address(kHubNode);
  if (!hub) {
    LeagueNote("IBBS SEND: line 6 of group 1 of LEAGUE.QD holds no address (zone:net/node) for the hub.");
    return 1;
  }
  if (outbound.empty()) {
    LeagueNote("IBBS SEND: no outbound given (OUTBOUND=<dir> or the environment variable QD_OUTBOUND).");
    return 1;
  }
  // 2. The node score file, whole records only: a tail left by a post cut
  // short is no record and would make the hub refuse the file.
  const std::string name = NodeScoreFileName(league.this_node);
  std::optional<std::string> bytes = ReadIfThere(name);
  ResetSharingRetries();
  // Only whole records count. A file of two records and half of a third gives 2, and the resize
  // below drops the half.
  const std::size_t records = bytes ? bytes->size() / kLeagueScoreRecordLength : 0;
  // A missing file, or one holding only a partial record, is not a failure: the status is 0.
  if (records == 0) {
    LeagueNote("IBBS SEND: " + name + " holds no score yet; nothing to send.");
    return 0;
  }
  bytes->resize(records * kLeagueScoreRecordLength);
  // 3. Into the outbound for the hub.
  try {
    // With the normal flavour the file leaves whenever the mailer and the hub are in session,
    // whichever side calls.
    QueueInOutbound(outbound, *hub, Flavour::kNormal, {{name, *bytes}});
  } catch (const CarryError& e) {
    LeagueNote("IBBS SEND: " + name + " not queued: " + e.what());
    return 1;
  }
  LeagueNote(name + " (" + RecordsText(static_cast<std::int64_t>(records)) + ") queued for the hub " +
             FormatFtnAddress(*hub) + ".");
  return 0;
}

bool QueueLeagueResults(const CarriedLeague& league, const std::string& outbound) {
  std::vector<SpoolFile> files;
  for (const char* name : {kMasterFile, kTimeStampFile, kWhosWhoFile})
    if (std::optional<std::string> bytes = ReadIfThere(name)) files.push_back({name, std::move(*bytes)});
  ResetSharingRetries();
  // Having none of the three files counts as success, and nothing is queued for anyone.
  if (files.empty()) return true;
  bool all = true;
  // Members are taken as the node numbers from the one after the hub up to Members().
  for (int node = kHubNode + 1; node <= league.Members(); ++node) {
    std::optional<FtnAddress> to = league.Address(node);
    // A member without an address is only noted; it does not make the result false.
    if (!to) {
      LeagueNote("Node " + std::to_string(node) + " has no address on line 6 of its group: nothing queued for it.");
      continue;
    }
    try {
      // A failure for one member does not stop the loop: the others are still served, and only the
      // return value records it.
      QueueInOutbound(outbound, *to, Flavour::kHold, files);
      LeagueNote("The league's files queued for node " + std::to_string(node) + " (" + FormatFtnAddress(*to) + ").");
    } catch (const CarryError& e) {
      LeagueNote("The league's files not queued for node " + std::to_string(node) + ": " + e.what());
      all = false;
    }
  }
  return all;
}

}  // namespace qd
