// The telnet protocol on a socket line: the caller's keys come with telnet
// commands mixed in, and a data byte 255 must be doubled on the way out.
// TelnetLine wraps the socket's line with that filter.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "door/line/line_wrapper.h"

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

class TelnetLine : public LineWrapper {
 public:
  using LineWrapper::LineWrapper;

 protected:
  std::string Incoming(unsigned char byte) override;
  std::string Outgoing(const std::string& bytes) override { return TelnetFilter::Outgoing(bytes); }

 private:
  TelnetFilter filter_;
};

}  // namespace qd
