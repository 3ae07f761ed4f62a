// The readable source of one screen (data/screens/NN-name.scr, UTF-8) and
// its compilation into screen text bytes and into the library. The format
// is written down for screen authors in data/screens/README.md.
//
// Header-only so that the compiler and its tests share it without a
// library of their own.
#pragma once

#include <algorithm>
#include <cctype>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/cp437.h"
#include "common/text.h"
#include "door/screen_file.h"

namespace qd::slbc {

// A fault in a source file, "file:line:column: message".
class SourceError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

inline constexpr int kLastRow = 23;  // rows 24 and 25 are the status line
inline constexpr int kLastColumn = 80;

namespace detail {

// Compiles one source line; `pos_` is a byte index into `line_`, while `column_` counts characters
// and is only used in error messages, so each item is fully checked before the column moves past
// it.
class LineCompiler {
 public:
  LineCompiler(std::string_view file, int line_number, std::string_view line)
      : file_(file), line_number_(line_number), line_(line) {}

  // Appends the screen text of the line (without its line break) to `out`.
  void Compile(std::string* out) {
    while (pos_ < line_.size()) {
      const char c = line_[pos_];
      // "{{" is tested before any other code so that a doubled brace yields one literal "{"
      // instead of opening a code.
      if (c == '{' && pos_ + 1 < line_.size() && line_[pos_ + 1] == '{') {
        *out += '{';
        Advance(2);
      } else if (c == '{') {
        Code(out);
      } else if (c == '@') {
        Macro(out);
      } else {
        Character(out);
      }
    }
  }

 private:
  // The column reported is that of the start of the item being compiled, because `column_`
  // advances only after an item is consumed.
  [[noreturn]] void Fail(const std::string& message) const {
    throw SourceError(std::string(file_) + ":" + std::to_string(line_number_) + ":" + std::to_string(column_) +
                      ": " + message);
  }

  // Moves the column by one whatever the byte count, so a three-byte UTF-8 character counts as one
  // column.
  void Advance(std::size_t bytes) {
    pos_ += bytes;
    ++column_;
  }

  // "{F14}", "{B1}", "{J3}", "{P5,10}", "{C65}" or a comment "{# ...}".
  void Code(std::string* out) {
    // The first "}" closes the code, so a code or comment body can never contain "}".
    const std::size_t close = line_.find('}', pos_);
    if (close == std::string_view::npos) Fail("\"{\" without its \"}\" (write \"{{\" for a brace)");
    const std::string body(line_.substr(pos_ + 1, close - pos_ - 1));
    // A comment emits nothing; adding close - pos_ and then one more moves the column by the byte
    // length of "{...}", e.g. "{# x}" moves it by 5.
    if (!body.empty() && body[0] == '#') {
      column_ += static_cast<int>(close - pos_);
      pos_ = close;
      Advance(1);
      return;
    }
    // Spaces are dropped and letters upper-cased, so "{ p 5, 10 }" compiles exactly as "{P5,10}".
    std::string squeezed;
    for (char ch : body)
      if (ch != ' ') squeezed += static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    // An empty body "{}" becomes kind '?' and reaches the unknown-code failure.
    const char kind = squeezed.empty() ? '?' : squeezed[0];
    // The min keeps substr in range when `squeezed` is empty; the numbers are whatever follows the
    // kind letter.
    const std::vector<int> args = Numbers(squeezed.substr(std::min<std::size_t>(1, squeezed.size())), body);
    const char esc = 27;
    auto want = [&](std::size_t count) {
      if (args.size() != count) Fail("{" + body + "} needs " + std::to_string(count) + " number(s)");
    };
    auto range = [&](int v, int lo, int hi, const char* what) {
      if (v < lo || v > hi)
        Fail(std::string(what) + " " + std::to_string(v) + " is outside " + std::to_string(lo) + " to " +
             std::to_string(hi));
    };
    switch (kind) {
      case 'F':
        want(1);
        range(args[0], 0, 15, "foreground");
        *out += {esc, 'F', args[0] == 0 ? '0' : static_cast<char>(args[0])};
        break;
      case 'B':
        want(1);
        range(args[0], 0, 7, "background");
        *out += {esc, 'B', args[0] == 0 ? '0' : static_cast<char>(args[0])};
        break;
      case 'J':
        want(1);
        // The distance is limited to 1 to 79, one short of the screen width.
        range(args[0], 1, kLastColumn - 1, "move right");
        *out += {esc, 'J', static_cast<char>(args[0])};
        break;
      case 'P':
        want(2);
        range(args[0], 1, kLastRow, "row");
        range(args[1], 1, kLastColumn, "column");
        *out += {esc, 'P', static_cast<char>(args[0]), static_cast<char>(args[1])};
        break;
      case 'C':
        want(1);
        range(args[0], 1, 255, "character");
        // Byte 27 would begin an escape code and '@' a macro field, so neither may be written
        // through {C...}.
        if (args[0] == 27 || args[0] == '@') Fail("character " + std::to_string(args[0]) + " would start a code");
        *out += static_cast<char>(args[0]);
        break;
      default:
        Fail("unknown code {" + body + "}");
    }
    column_ += static_cast<int>(close - pos_);
    pos_ = close;
    Advance(1);
  }

  // Reads decimal numbers separated by commas; each has 1 to 4 digits, which keeps stoi from
  // overflowing. For "5,10" it reads 5, skips the comma, then reads 10; "5," fails on the trailing
  // comma, and an empty text gives no numbers.
  std::vector<int> Numbers(const std::string& text, const std::string& body) const {
    std::vector<int> values;
    std::size_t i = 0;
    while (i < text.size()) {
      std::size_t j = i;
      while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j]))) ++j;
      if (j == i || j - i > 4) Fail("{" + body + "} is not a code: expected numbers separated by \",\"");
      values.push_back(std::stoi(text.substr(i, j - i)));
      if (j < text.size() && text[j] != ',') Fail("{" + body + "} is not a code: expected \",\"");
      i = j + 1;
      if (j + 1 == text.size()) Fail("{" + body + "} ends with \",\"");
    }
    return values;
  }

  // "@...@": copied as it stands; the door fills it in.
  void Macro(std::string* out) {
    // The field runs from this "@" to the next one, both included, and is copied unchanged once
    // MacroOf recognises it.
    const std::size_t close = line_.find('@', pos_ + 1);
    if (close == std::string_view::npos) Fail("macro field without its closing \"@\"");
    const std::string_view field = line_.substr(pos_, close - pos_ + 1);
    for (char ch : field)
      if (ch < 32 || ch > 126 || ch == '{' || ch == '}')
        Fail("a macro field holds plain ASCII only: " + std::string(field));
    if (MacroOf(field) == Macro::kNone)
      Fail("macro field " + std::string(field) + " names no macro");
    *out += field;
    // Together with Advance(1) this moves the column by the whole field length.
    column_ += static_cast<int>(field.size()) - 1;
    pos_ = close;
    Advance(1);
  }

  // One UTF-8 character, as its code page 437 byte.
  void Character(std::string* out) {
    const auto lead = static_cast<unsigned char>(line_[pos_]);
    if (lead == '\t') Fail("tab: use spaces");
    if (lead < 0x80) {
      if (lead < 32 || lead == 127) Fail("control character " + std::to_string(lead));
      *out += static_cast<char>(lead);
      Advance(1);
      return;
    }
    // The lead byte gives the sequence length; a stray continuation byte (0x80 to 0xBF) gives 0
    // and is rejected.
    const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
    if (length == 0 || pos_ + length > line_.size()) Fail("not UTF-8");
    // 0x7F >> length keeps the lead's payload bits, e.g. for "é" (C3 A9) 0xC3 & 0x1F = 3, then (3
    // << 6) | 0x29 = 0xE9.
    char32_t cp = lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
      const auto cont = static_cast<unsigned char>(line_[pos_ + k]);
      if ((cont & 0xC0) != 0x80) Fail("not UTF-8");
      cp = (cp << 6) | (cont & 0x3F);
    }
    const int byte = UnicodeToCp437(cp);
    const std::string glyph(line_.substr(pos_, length));
    if (byte < 0) Fail("\"" + glyph + "\" has no code page 437 character");
    // A character that maps onto a byte the terminal would act on is refused even though code page
    // 437 has it.
    if (IsTerminalControl(static_cast<unsigned char>(byte)))
      Fail("\"" + glyph + "\" is byte " + std::to_string(byte) + ", which terminals act on");
    *out += static_cast<char>(byte);
    Advance(length);
  }

  // Views into the caller's strings; the file name and line must outlive the compiler.
  std::string_view file_;
  int line_number_;
  std::string_view line_;
  std::size_t pos_ = 0;
  int column_ = 1;
};

// A line made of nothing but comments (and spaces) leaves no trace.
inline bool IsCommentLine(std::string_view line) {
  // True only when at least one "{#...}" appears and nothing but spaces besides, so a blank line
  // is not a comment line and still yields CR LF. An unclosed "{#" returns false and LineCompiler
  // reports it.
  bool comment = false;
  std::size_t i = 0;
  while (i < line.size()) {
    if (line[i] == ' ') {
      ++i;
    } else if (line.substr(i, 2) == "{#") {
      const std::size_t close = line.find('}', i);
      if (close == std::string_view::npos) return false;
      comment = true;
      i = close + 1;
    } else {
      return false;
    }
  }
  return comment;
}

}  // namespace detail

// Compiles a screen source into its screen text. Every line break becomes
// CR LF unless the line ends with "\" (which is dropped); comment lines
// vanish.
inline std::string CompileScreenSource(std::string_view source, std::string_view file_name) {
  std::string out;
  int line_number = 0;
  std::size_t start = 0;
  while (start < source.size()) {
    std::size_t end = source.find('\n', start);
    const bool has_break = end != std::string_view::npos;
    if (!has_break) end = source.size();
    std::string_view line = source.substr(start, end - start);
    // A source ending in "\n" stops here with no extra empty line; a last line without "\n" gets
    // no CR LF.
    start = end + 1;
    ++line_number;
    // A trailing CR is stripped so sources saved with CR LF line ends compile the same.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // A comment line is skipped with its line break, but it is still counted for error line
    // numbers.
    if (detail::IsCommentLine(line)) continue;
    const bool joined = !line.empty() && line.back() == '\\';
    if (joined) line.remove_suffix(1);
    detail::LineCompiler(file_name, line_number, line).Compile(&out);
    if (has_break && !joined) out += "\r\n";
  }
  // The limit is checked once, on the whole compiled text.
  if (out.size() > static_cast<std::size_t>(kMaxScreenTextLength))
    throw SourceError(std::string(file_name) + ": the screen text is longer than 32767 bytes");
  return out;
}

// "data/screens/25-start-menu.scr" is screen 25, named "START-MENU".
struct SourceName {
  int number = 0;
  std::string name;
};

// For "data/screens/25-start-menu.scr" the base has 2 digits, a dash at 2 and 17 bytes, giving
// number 25 and name "START-MENU", cut to kScreenNameSize. Only "/" separates directories. The
// dash + 1 test rejects an empty name such as "25-.scr".
inline SourceName ParseSourceName(std::string_view path) {
  const std::size_t slash = path.find_last_of('/');
  const std::string_view base = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const std::size_t dash = base.find('-');
  const bool scr = base.size() > 4 && base.substr(base.size() - 4) == ".scr";
  std::size_t digits = 0;
  while (digits < base.size() && std::isdigit(static_cast<unsigned char>(base[digits]))) ++digits;
  if (!scr || digits == 0 || digits > 3 || dash != digits || dash + 1 >= base.size() - 4)
    throw SourceError(std::string(path) + ": a screen source is named NN-name.scr");
  SourceName out;
  out.number = std::stoi(std::string(base.substr(0, digits)));
  // Leading zeros are allowed, but "000-x.scr" is screen 0 and fails.
  if (out.number < 1) throw SourceError(std::string(path) + ": screen numbers start at 1");
  out.name = Upper(base.substr(dash + 1, base.size() - 4 - dash - 1)).substr(0, kScreenNameSize);
  return out;
}

struct SourceFile {
  std::string path;
  std::string content;
};

// The library of the sources: each at the number of its file name, every
// number from 1 to the highest in the index, unused ones empty.
inline std::string BuildLibrary(const std::vector<SourceFile>& sources) {
  std::map<int, LibraryScreen> by_number;
  std::map<int, std::string> paths;
  for (const SourceFile& s : sources) {
    const SourceName name = ParseSourceName(s.path);
    // Duplicates are found by number, so "05-a.scr" and "5-b.scr" clash.
    if (paths.count(name.number))
      throw SourceError(s.path + ": screen " + std::to_string(name.number) + " is also " + paths[name.number]);
    paths[name.number] = s.path;
    by_number[name.number] = {name.name, CompileScreenSource(s.content, s.path)};
  }
  // The library holds every number up to the highest; numbers no source uses stay default screens,
  // and no sources give an empty library.
  std::vector<LibraryScreen> screens(by_number.empty() ? 0 : static_cast<std::size_t>(by_number.rbegin()->first));
  // Screen numbers start at 1, so screen n is stored at index n - 1.
  for (auto& [number, screen] : by_number) screens[static_cast<std::size_t>(number - 1)] = std::move(screen);
  return EncodeScreenLibrary(screens);
}

}  // namespace qd::slbc
