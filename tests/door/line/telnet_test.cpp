// The telnet filter on its own: commands and subnegotiations are removed
// from the caller's keys, even when a read splits them.
#include "door/line/telnet.h"

#include <gtest/gtest.h>

#include <vector>

namespace qd {
namespace {

using namespace std::string_literals;

// All chunks of a case go through one filter in order, so state held between Incoming calls is
// tested. A 0xff ending one chunk still starts a command, and a CR whose NUL arrives in the next
// chunk still becomes a single CR.
TEST(TelnetFilter, Incoming) {
  struct Case {
    const char* what;
    std::vector<std::string> chunks;
    std::string keys;
  };
  const Case cases[] = {
      {"plain keys", {"abc"}, "abc"},
      {"option negotiation", {"a\xff\xfd\x01" "b\xff\xfe\x03" "c"}, "abc"},
      {"two-byte commands", {"a\xff\xf1" "b\xff\xf9" "c"}, "abc"},
      {"escaped 255", {"\xff\xff"}, "\xff"},
      {"subnegotiation with an escaped 255 inside", {"a\xff\xfa\x1f\x00\x50\xff\xff\x00\x19\xff\xf0" "b"s}, "ab"},
      {"command split between reads", {"a\xff", "\xfb", "\x18" "b"}, "ab"},
      {"subnegotiation split between reads", {"\xff\xfa\x18", "\x00VT100\xff"s, "\xf0" "k"}, "k"},
      {"CR LF and CR NUL are one Enter", {"1\r\n2\r", "\x00" "3"s}, "1\r2\r3"},
      {"CR CR", {"\r\r\n"}, "\r\r"},
      {"a lone LF stays", {"\n"}, "\n"},
      {"malformed subnegotiation ends at the next command", {"\xff\xfa\x18x\xff\xfb\x01" "k"}, "k"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets a fresh filter, so no partial command carries over from the case before it.
    TelnetFilter f;
    std::string got;
    for (const std::string& chunk : c.chunks) got += f.Incoming(chunk);
    EXPECT_EQ(got, c.keys);
  }
}

// Outgoing is static and doubles each 0xff byte, so two in a row become four; all other bytes,
// such as an escape sequence, pass unchanged.
TEST(TelnetFilter, OutgoingDoublesEvery255) {
  EXPECT_EQ(TelnetFilter::Outgoing("a\xff" "b\xff\xff"), "a\xff\xff" "b\xff\xff\xff\xff");
  EXPECT_EQ(TelnetFilter::Outgoing("\x1b[0m"), "\x1b[0m");
}

}  // namespace
}  // namespace qd
