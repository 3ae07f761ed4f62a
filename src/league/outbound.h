// Queuing files for another system in the mailer's Binkley-style outbound.
//
// For a destination with base name B (league/ftn_address.h) in outbound O:
//   O/B.flo or O/B.hlo   the flow file: one line per file to send, "^" and
//                        the file's path (the mailer deletes the file once
//                        it is sent). ".flo" is sent when the mailer calls
//                        or is called; ".hlo" (hold) only when the
//                        destination calls.
//   O/B.bsy              the busy flag: the mailer holds it during a
//                        session with B, and so does the queuing here, so
//                        neither touches the other's files half-way.
//   O/quorrel-draw/B/    the spooled copies: whole files written under
//                        another name and renamed into place, so that a
//                        score posted while a file is being sent changes
//                        nothing the mailer is reading.
// A copy of the same name still waiting is replaced, and its flow line is
// not repeated: at most one copy of each file is ever on its way.
#pragma once

#include <string>
#include <vector>

#include "league/ftn_address.h"

namespace qd {

enum class Flavour { kNormal, kHold };

struct SpoolFile {
  std::string name;   // as the destination receives it, e.g. "QD-2.DAT"
  std::string bytes;  // the whole file
};

// Seconds the queuing waits for a session with the destination to end.
inline constexpr double kBusyWaitSeconds = 30;

// Queues `files` for `to`. Throws CarryError when the outbound cannot be
// written or stays busy.
void QueueInOutbound(const std::string& outbound, const FtnAddress& to, Flavour flavour,
                     const std::vector<SpoolFile>& files);

}  // namespace qd
