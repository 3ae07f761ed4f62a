// The telnet protocol on a socket line: the caller's keys come with telnet
// commands mixed in, and a data byte 255 must be doubled on the way out.
#pragma once

#include <string>
#include <string_view>

namespace qd {

class TelnetFilter {
 public:
  // The caller's bytes with every telnet command and subnegotiation
  // removed; an escaped 255 comes through as one 255. The end of line a
  // telnet client sends after Enter (CR LF or CR NUL) becomes the CR alone.
  // A command split between two calls is carried over.
  std::string Incoming(std::string_view bytes);

  // The door's output with each byte 255 doubled.
  static std::string Outgoing(std::string_view bytes);

 private:
  enum class State { kData, kAfterCr, kCommand, kOption, kSub, kSubCommand };
  State state_ = State::kData;
};

}  // namespace qd
