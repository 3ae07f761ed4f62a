/*
 * Strips telnet commands from incoming bytes with a state machine whose state survives between
 * calls, and doubles each 255 going out. TelnetLine feeds the filter one received byte per call,
 * so a command may end several calls after it began.
 */
#include "door/line/telnet.h"

namespace qd {
namespace {

constexpr unsigned char kIac = 255, kSb = 250, kSe = 240, kWill = 251, kDont = 254;

}  // namespace

std::string TelnetFilter::Incoming(std::string_view bytes) {
  std::string out;
  for (char c : bytes) {
    auto b = static_cast<unsigned char>(c);
    switch (state_) {
      // A CR came last: an LF or NUL now is the telnet end of line and is dropped, and any other
      // byte is handled as data.
      case State::kAfterCr:
        state_ = State::kData;
        if (b == '\n' || b == '\0') break;
        [[fallthrough]];
      case State::kData:
        if (b == kIac) {
          state_ = State::kCommand;
        } else {
          out += c;
          if (b == '\r') state_ = State::kAfterCr;
        }
        break;
      case State::kCommand:
        if (b == kIac) {
          out += c;
          state_ = State::kData;
        } else if (b == kSb) {
          state_ = State::kSub;
        } else if (b >= kWill && b <= kDont) {
          state_ = State::kOption;
        } else {
          state_ = State::kData;  // a two-byte command (NOP, AYT, GA ...)
        }
        break;
      case State::kOption:
        state_ = State::kData;
        break;
      case State::kSub:
        // Every byte inside a subnegotiation is dropped until an IAC.
        if (b == kIac) state_ = State::kSubCommand;
        break;
      case State::kSubCommand:
        // IAC SE ends the subnegotiation and IAC IAC is data inside it; any
        // other command ends a malformed one so keys are not lost for good.
        if (b == kSe) state_ = State::kData;
        else if (b == kIac) state_ = State::kSub;
        else if (b == kSb) state_ = State::kSub;
        else state_ = b >= kWill && b <= kDont ? State::kOption : State::kData;
        break;
    }
  }
  return out;
}

std::string TelnetFilter::Outgoing(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (char c : bytes) {
    out += c;
    if (static_cast<unsigned char>(c) == kIac) out += c;
  }
  return out;
}

std::string TelnetLine::Incoming(unsigned char byte) {
  const char c = static_cast<char>(byte);
  return filter_.Incoming(std::string_view(&c, 1));
}

}  // namespace qd
