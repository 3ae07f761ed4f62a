#include "door/console/key_decoder.h"

namespace qd {
namespace {

using namespace std::string_view_literals;

constexpr unsigned char kEsc = 27;
// No key's sequence is longer; a longer one is read to its end and dropped.
constexpr std::size_t kLongestSequence = 16;
// Cursor-position reports kept until they are taken; later ones are dropped.
constexpr std::size_t kReportsKept = 4;

// A sequence and the named key it stands for, or the character it gives.
struct NamedSequence {
  std::string_view bytes;
  NamedKey key;
};
struct CharacterSequence {
  std::string_view bytes;
  char character;
};

// The sequences of the common terminals: VT100 and xterm (CSI and SS3
// forms), VT220, rxvt and the Linux console, and the ANSI-BBS terminals of
// BBS callers (ESC "[V" Page Up, ESC "[K" End, ESC "[@" Insert). Keys the
// local keyboard has become its named keys.
constexpr NamedSequence kNamedSequences[] = {
    {"\x1b[A"sv, NamedKey::kUp},       {"\x1bOA"sv, NamedKey::kUp},
    {"\x1b[B"sv, NamedKey::kDown},     {"\x1bOB"sv, NamedKey::kDown},
    {"\x1b[C"sv, NamedKey::kRight},    {"\x1bOC"sv, NamedKey::kRight},
    {"\x1b[D"sv, NamedKey::kLeft},     {"\x1bOD"sv, NamedKey::kLeft},
    {"\x1b[H"sv, NamedKey::kHome},     {"\x1bOH"sv, NamedKey::kHome},
    {"\x1b[1~"sv, NamedKey::kHome},    {"\x1b[7~"sv, NamedKey::kHome},
    {"\x1b[F"sv, NamedKey::kEnd},      {"\x1bOF"sv, NamedKey::kEnd},
    {"\x1b[4~"sv, NamedKey::kEnd},     {"\x1b[8~"sv, NamedKey::kEnd},
    {"\x1b[K"sv, NamedKey::kEnd},
    {"\x1b[5~"sv, NamedKey::kPageUp},  {"\x1b[V"sv, NamedKey::kPageUp},
    {"\x1b[6~"sv, NamedKey::kPageDown}, {"\x1b[U"sv, NamedKey::kPageDown},
    {"\x1b[2~"sv, NamedKey::kInsert},  {"\x1b[@"sv, NamedKey::kInsert}, {"\x1b[L"sv, NamedKey::kInsert},
    {"\x1b[3~"sv, NamedKey::kDelete},
    {"\x1bOP"sv, NamedKey::kF1},       {"\x1b[11~"sv, NamedKey::kF1}, {"\x1b[[A"sv, NamedKey::kF1},
    {"\x1bOQ"sv, NamedKey::kF2},       {"\x1b[12~"sv, NamedKey::kF2}, {"\x1b[[B"sv, NamedKey::kF2},
    {"\x1bOR"sv, NamedKey::kF3},       {"\x1b[13~"sv, NamedKey::kF3}, {"\x1b[[C"sv, NamedKey::kF3},
    {"\x1bOS"sv, NamedKey::kF4},       {"\x1b[14~"sv, NamedKey::kF4}, {"\x1b[[D"sv, NamedKey::kF4},
    {"\x1b[15~"sv, NamedKey::kF5},     {"\x1b[[E"sv, NamedKey::kF5},
    {"\x1b[17~"sv, NamedKey::kF6},     {"\x1b[18~"sv, NamedKey::kF7}, {"\x1b[19~"sv, NamedKey::kF8},
    {"\x1b[20~"sv, NamedKey::kF9},     {"\x1b[21~"sv, NamedKey::kF10},
    {"\x1b[23~"sv, NamedKey::kF11},    {"\x1b[24~"sv, NamedKey::kF12},
};

// The numeric keypad in its application mode gives its characters.
constexpr CharacterSequence kKeypadSequences[] = {
    {"\x1bOp"sv, '0'}, {"\x1bOq"sv, '1'}, {"\x1bOr"sv, '2'}, {"\x1bOs"sv, '3'}, {"\x1bOt"sv, '4'},
    {"\x1bOu"sv, '5'}, {"\x1bOv"sv, '6'}, {"\x1bOw"sv, '7'}, {"\x1bOx"sv, '8'}, {"\x1bOy"sv, '9'},
    {"\x1bOj"sv, '*'}, {"\x1bOk"sv, '+'}, {"\x1bOl"sv, ','}, {"\x1bOm"sv, '-'}, {"\x1bOn"sv, '.'},
    {"\x1bOo"sv, '/'}, {"\x1bOM"sv, '\r'},
};

// The navigation keys and the keypad digit that shares each one's key.
struct KeypadDigitOf {
  NamedKey key;
  char digit;
};
constexpr KeypadDigitOf kKeypadDigits[] = {
    {NamedKey::kUp, '8'},    {NamedKey::kDown, '2'},   {NamedKey::kLeft, '4'},
    {NamedKey::kRight, '6'}, {NamedKey::kHome, '7'},   {NamedKey::kPageUp, '9'},
    {NamedKey::kEnd, '1'},   {NamedKey::kPageDown, '3'}, {NamedKey::kInsert, '0'},
};

// The byte classes of a control sequence: parameters and intermediates
// (space to "?") come before the final byte ("@" to "~").
bool InSequence(unsigned char b) { return b >= 0x20 && b <= 0x3F; }
bool Final(unsigned char b) { return b >= 0x40 && b <= 0x7E; }

}  // namespace

Key KeyOfSequence(std::string_view sequence) {
  for (const NamedSequence& s : kNamedSequences)
    if (s.bytes == sequence) return s.key;
  for (const CharacterSequence& s : kKeypadSequences)
    if (s.bytes == sequence) return Key(s.character);
  return {};
}

std::optional<CursorReport> ReportOfSequence(std::string_view sequence) {
  if (!sequence.starts_with("\x1b[") || !sequence.ends_with('R')) return std::nullopt;
  const std::string_view numbers = sequence.substr(2, sequence.size() - 3);
  const std::size_t semicolon = numbers.find(';');
  if (semicolon == std::string_view::npos) return std::nullopt;
  // A number of one to four digits, not 0 (no screen is wider or taller).
  auto number = [](std::string_view digits) -> int {
    if (digits.empty() || digits.size() > 4) return 0;
    int n = 0;
    for (char d : digits) {
      if (d < '0' || d > '9') return 0;
      n = n * 10 + (d - '0');
    }
    return n;
  };
  const CursorReport report{number(numbers.substr(0, semicolon)), number(numbers.substr(semicolon + 1))};
  if (report.row == 0 || report.col == 0) return std::nullopt;
  return report;
}

Key KeypadDigit(Key key) {
  for (const KeypadDigitOf& d : kKeypadDigits)
    if (key == d.key) return Key(d.digit);
  return {};
}

void KeyDecoder::Add(unsigned char byte) {
  switch (state_) {
    case State::kText:
      if (byte == kEsc) {
        state_ = State::kEscape;
        held_.assign(1, static_cast<char>(byte));
      } else {
        keys_.emplace_back(static_cast<char>(byte));
      }
      return;
    case State::kEscape:
      if (byte == '[' || byte == 'O') {
        state_ = byte == '[' ? State::kCsi : State::kSs3;
        held_ += static_cast<char>(byte);
        return;
      }
      // ESC and another key (Alt with a key): the Esc key, then that key.
      keys_.emplace_back(static_cast<char>(kEsc));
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
  const Key key = too_long_ ? Key() : KeyOfSequence(held_);
  if (!key.empty()) keys_.push_back(key);
  const std::optional<CursorReport> report = too_long_ ? std::nullopt : ReportOfSequence(held_);
  if (report && reports_.size() < kReportsKept) reports_.push_back(*report);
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

Key KeyDecoder::Next() {
  if (keys_.empty()) return {};
  const Key key = keys_.front();
  keys_.pop_front();
  return key;
}

std::optional<CursorReport> KeyDecoder::NextReport() {
  if (reports_.empty()) return std::nullopt;
  const CursorReport report = reports_.front();
  reports_.pop_front();
  return report;
}

void KeyDecoder::EndWait() {
  if (state_ == State::kEscape) keys_.emplace_back(static_cast<char>(kEsc));
  state_ = State::kText;
  held_.clear();
  too_long_ = false;
}

}  // namespace qd
