// Network addresses of the systems of a carried league, as the mailer
// (binkd) names them: zone:net/node, optionally .point and @domain
// ("21:1/102", "21:1/102.0@league"). Line 6 of a group of LEAGUE.QD gives
// the member's address; the mailer's exec hook gives the addresses the
// remote system presented in its session.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qd {

struct FtnAddress {
  int zone = 0;
  int net = 0;
  int node = 0;
  int point = 0;
  std::string domain;  // lower case; empty when none was given
};

// Parses the whole text (no spaces around it). Numbers are decimal, zone 1
// to 32767, net, node and point 0 to 32767; anything else is no address.
std::optional<FtnAddress> ParseFtnAddress(std::string_view text);

// "21:1/102", with ".3" for a point and "@league" when a domain is known.
std::string FormatFtnAddress(const FtnAddress& a);

// Whether two addresses name the same system: zone, net, node and point
// equal, and the domains equal when both are given.
bool SameSystem(const FtnAddress& a, const FtnAddress& b);

// The base name of the system's files in a Binkley-style outbound: net and
// node as four lower-case hex digits each ("00010066" for 21:1/102).
std::string OutboundBaseName(const FtnAddress& a);

}  // namespace qd
