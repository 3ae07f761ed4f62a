// The connection the door makes itself, to a BBS that listens for its door
// and hands the caller over on it (CONNECT=HOST:PORT on the command line).
// Only the address the sysop's command line gives is ever connected to.
#pragma once

#include <string>

namespace qd {

// Splits "HOST:PORT" ("[::1]:2323" for an IPv6 address) into the host and
// the port; false when the text is not of that form or the port is not a
// number from 1 to 65535.
bool SplitHostPort(const std::string& text, std::string* host, std::string* port);

// Connects to `host_port` and returns the connection's descriptor
// (close-on-exec). RunTimeError 57 with the reason when it cannot: a
// malformed address, a name that does not resolve, a refusal, or no answer
// within ten seconds.
int ConnectTo(const std::string& host_port);

}  // namespace qd
