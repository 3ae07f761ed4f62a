// The words after "IBBS" on the command line: what the league command is to
// do and where the mailer keeps its files. Paths and addresses keep their
// case; the words themselves match as the command line's words do
// (case-blind, with an optional leading "/", "-" or "--").
//
//   IBBS                     the league run (on the hub of a carried league
//                            it also queues the results for the members)
//   IBBS SEND                queue this system's node score file for the hub
//   IBBS RECEIVE             the mailer's arrival hook for one file
//   OUTBOUND=<dir>           the mailer's outbound for the league's zone
//                            (else the environment variable QD_OUTBOUND)
//   INBOUND=<dir>            the mailer's inbound of password-protected
//                            sessions (else QD_INBOUND)
//   FILE=<path>              RECEIVE: the file that arrived (binkd's *F)
//   SECURE=<1|0>             RECEIVE: whether its session was password-
//                            protected (binkd's *P)
//   FROM=<address> ...       RECEIVE: the addresses the remote presented
//                            (binkd's *A*, which may expand to several
//                            words; every address word after FROM= joins it)
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace qd {

enum class LeagueAction { kRun, kSend, kReceive };

struct LeagueWords {
  LeagueAction action = LeagueAction::kRun;
  std::string outbound;
  std::string inbound;
  std::string file;
  std::optional<bool> secure;
  std::vector<std::string> from;
  // The first word that could not be used, in words; empty when all were.
  std::string error;
};

// Reads the words; OUTBOUND and INBOUND fall back on the environment.
LeagueWords ParseLeagueWords(const std::vector<std::string>& words);

}  // namespace qd
