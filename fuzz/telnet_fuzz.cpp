// The telnet filter of a socket line: the caller's bytes, cut into chunks at
// the points the first bytes give, with commands and subnegotiations mixed
// in. The door's own output, doubled on the way out and filtered on the way
// in, must come back unchanged.
#include <cstdint>

#include "door/line/telnet.h"
#include "fuzz_support.h"

using namespace qd;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::size_t chunk = 1 + data[0] % 16;
  const std::string bytes = fuzz::Bytes(data + 1, size - 1);

  // 1. Incoming bytes in chunks: never more out than in.
  TelnetFilter filter;
  std::string out;
  for (std::size_t at = 0; at < bytes.size(); at += chunk) out += filter.Incoming(std::string_view(bytes).substr(at, chunk));
  fuzz::Check(out.size() <= bytes.size(), "the filter made bytes");

  // 2. The same bytes in one piece give the same keys.
  TelnetFilter whole;
  fuzz::Check(whole.Incoming(bytes) == out, "the keys depend on where the bytes were cut");

  // 3. Outgoing and back: a text without CR (whose LF or NUL after it the
  // filter drops) survives the round trip.
  if (bytes.find('\r') == std::string::npos) {
    TelnetFilter back;
    fuzz::Check(back.Incoming(TelnetFilter::Outgoing(bytes)) == bytes, "a doubled 255 did not come back as one");
  }
  return 0;
}
