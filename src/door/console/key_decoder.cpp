#include "door/console/key_decoder.h"

#include "door/console/keyboard.h"

namespace qd {
namespace {

using namespace std::string_view_literals;

constexpr unsigned char kEsc = 27;
// No key's sequence is longer; a longer one is read to its end and dropped.
constexpr std::size_t kLongestSequence = 16;

struct KeySequence {
  std::string_view bytes;
  std::string_view key;  // a key text of keyboard.h
};

// The sequences of the common terminals: VT100 and xterm (CSI and SS3
// forms), VT220, rxvt and the Linux console, and the ANSI-BBS terminals of
// BBS callers (ESC "[V" Page Up, ESC "[K" End, ESC "[@" Insert). Keys the
// local keyboard has become its extended keys; the numeric keypad in its
// application mode gives its characters.
constexpr KeySequence kSequences[] = {
    {"\x1b[A"sv, "\0H"sv},   {"\x1bOA"sv, "\0H"sv},   // Up
    {"\x1b[B"sv, "\0P"sv},   {"\x1bOB"sv, "\0P"sv},   // Down
    {"\x1b[C"sv, "\0M"sv},   {"\x1bOC"sv, "\0M"sv},   // Right
    {"\x1b[D"sv, "\0K"sv},   {"\x1bOD"sv, "\0K"sv},   // Left
    {"\x1b[H"sv, "\0G"sv},   {"\x1bOH"sv, "\0G"sv},   {"\x1b[1~"sv, "\0G"sv}, {"\x1b[7~"sv, "\0G"sv},  // Home
    {"\x1b[F"sv, "\0O"sv},   {"\x1bOF"sv, "\0O"sv},   {"\x1b[4~"sv, "\0O"sv}, {"\x1b[8~"sv, "\0O"sv},  // End
    {"\x1b[K"sv, "\0O"sv},
    {"\x1b[5~"sv, "\0I"sv},  {"\x1b[V"sv, "\0I"sv},   // Page Up
    {"\x1b[6~"sv, "\0Q"sv},  {"\x1b[U"sv, "\0Q"sv},   // Page Down
    {"\x1b[2~"sv, "\0R"sv},  {"\x1b[@"sv, "\0R"sv},   {"\x1b[L"sv, "\0R"sv},  // Insert
    {"\x1b[3~"sv, "\0S"sv},                           // Delete
    {"\x1bOP"sv, "\0;"sv},   {"\x1b[11~"sv, "\0;"sv}, {"\x1b[[A"sv, "\0;"sv},  // F1
    {"\x1bOQ"sv, "\0<"sv},   {"\x1b[12~"sv, "\0<"sv}, {"\x1b[[B"sv, "\0<"sv},  // F2
    {"\x1bOR"sv, "\0="sv},   {"\x1b[13~"sv, "\0="sv}, {"\x1b[[C"sv, "\0="sv},  // F3
    {"\x1bOS"sv, "\0>"sv},   {"\x1b[14~"sv, "\0>"sv}, {"\x1b[[D"sv, "\0>"sv},  // F4
    {"\x1b[15~"sv, "\0?"sv}, {"\x1b[[E"sv, "\0?"sv},  // F5
    {"\x1b[17~"sv, "\0@"sv}, {"\x1b[18~"sv, "\0A"sv}, {"\x1b[19~"sv, "\0B"sv},  // F6 to F8
    {"\x1b[20~"sv, "\0C"sv}, {"\x1b[21~"sv, "\0D"sv},  // F9, F10
    {"\x1b[23~"sv, "\0\x85"sv}, {"\x1b[24~"sv, "\0\x86"sv},  // F11, F12
    {"\x1bOp"sv, "0"sv}, {"\x1bOq"sv, "1"sv}, {"\x1bOr"sv, "2"sv}, {"\x1bOs"sv, "3"sv}, {"\x1bOt"sv, "4"sv},
    {"\x1bOu"sv, "5"sv}, {"\x1bOv"sv, "6"sv}, {"\x1bOw"sv, "7"sv}, {"\x1bOx"sv, "8"sv}, {"\x1bOy"sv, "9"sv},
    {"\x1bOj"sv, "*"sv}, {"\x1bOk"sv, "+"sv}, {"\x1bOl"sv, ","sv}, {"\x1bOm"sv, "-"sv}, {"\x1bOn"sv, "."sv},
    {"\x1bOo"sv, "/"sv}, {"\x1bOM"sv, "\r"sv},
};

// The navigation keys and the keypad digit that shares each one's key.
constexpr KeySequence kKeypadDigits[] = {
    {"\0H"sv, "8"sv}, {"\0P"sv, "2"sv}, {"\0K"sv, "4"sv}, {"\0M"sv, "6"sv}, {"\0G"sv, "7"sv},
    {"\0I"sv, "9"sv}, {"\0O"sv, "1"sv}, {"\0Q"sv, "3"sv}, {"\0R"sv, "0"sv},
};

// The byte classes of a control sequence: parameters and intermediates
// (space to "?") come before the final byte ("@" to "~").
bool InSequence(unsigned char b) { return b >= 0x20 && b <= 0x3F; }
bool Final(unsigned char b) { return b >= 0x40 && b <= 0x7E; }

}  // namespace

std::string_view KeyOfSequence(std::string_view sequence) {
  for (const KeySequence& s : kSequences)
    if (s.bytes == sequence) return s.key;
  return {};
}

std::string_view KeypadDigit(std::string_view key) {
  for (const KeySequence& d : kKeypadDigits)
    if (d.bytes == key) return d.key;
  return {};
}

void KeyDecoder::Add(unsigned char byte) {
  switch (state_) {
    case State::kText:
      if (byte == kEsc) {
        state_ = State::kEscape;
        held_.assign(1, static_cast<char>(byte));
      } else {
        keys_.emplace_back(1, static_cast<char>(byte));
      }
      return;
    case State::kEscape:
      if (byte == '[' || byte == 'O') {
        state_ = byte == '[' ? State::kCsi : State::kSs3;
        held_ += static_cast<char>(byte);
        return;
      }
      // ESC and another key (Alt with a key): the Esc key, then that key.
      keys_.emplace_back(1, static_cast<char>(kEsc));
      state_ = State::kText;
      held_.clear();
      Add(byte);
      return;
    case State::kCsi:
    case State::kSs3: {
      // The Linux console's F1 to F5 are ESC "[[" and one final letter.
      const bool after_double_bracket = held_ == "\x1b[[";
      if (!Final(byte) && (after_double_bracket || !InSequence(byte))) return Drop(byte);
      if (held_.size() < kLongestSequence) held_ += static_cast<char>(byte);
      else too_long_ = true;
      const bool opens_double_bracket = held_ == "\x1b[[";
      if (Final(byte) && !opens_double_bracket) Finish();
      return;
    }
  }
}

void KeyDecoder::Finish() {
  const std::string_view key = too_long_ ? std::string_view() : KeyOfSequence(held_);
  if (!key.empty()) keys_.emplace_back(key);
  state_ = State::kText;
  held_.clear();
  too_long_ = false;
}

void KeyDecoder::Drop(unsigned char byte) {
  state_ = State::kText;
  held_.clear();
  too_long_ = false;
  Add(byte);
}

std::string KeyDecoder::Next() {
  if (keys_.empty()) return "";
  std::string key = std::move(keys_.front());
  keys_.pop_front();
  return key;
}

void KeyDecoder::EndWait() {
  if (state_ == State::kEscape) keys_.emplace_back(1, static_cast<char>(kEsc));
  state_ = State::kText;
  held_.clear();
  too_long_ = false;
}

}  // namespace qd
