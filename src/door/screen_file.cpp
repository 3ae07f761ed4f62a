#include "door/screen_file.h"

#include <algorithm>
#include <cstdint>

#include "common/coding.h"
#include "common/errors.h"

namespace qd {

// Library layout (numbers little-endian, signed 32-bit):
//
//   index   entry n (n = 1, 2, ...) at byte offset 28 * (n - 1):
//             +0  4   text position: 1-based byte position of the text
//             +4  4   text length in bytes, 0 to 32767
//             +8  20  screen name, filled with spaces on the right
//   texts   after the index; this encoder stores them in screen order with
//           nothing between them. An unused number has length 0 and the
//           position where its text would begin.
//
// A screen text is bytes of code page 437 with these codes (ESC = 27):
//   ESC "F" c   foreground colour code(c); the character "0" stands for 0
//   ESC "B" c   background colour code(c); "0" stands for 0
//   ESC "J" c   move right code(c) columns
//   ESC "P" r c move to row code(r), column code(c)
//   "@" ... "@" a macro field (ExpandMacro)
std::string EncodeScreenLibrary(const std::vector<LibraryScreen>& screens) {
  std::string index, texts;
  const std::int64_t first_text = static_cast<std::int64_t>(screens.size()) * kScreenEntrySize + 1;
  for (const LibraryScreen& s : screens) {
    if (s.text.size() > static_cast<std::size_t>(kMaxScreenTextLength))
      throw RunTimeError(kIllegalFunctionCall, "screen text of " + std::to_string(s.text.size()) +
                                                   " bytes is longer than 32767");
    const std::int64_t position = first_text + static_cast<std::int64_t>(texts.size());
    if (position + static_cast<std::int64_t>(s.text.size()) > INT32_MAX)
      throw RunTimeError(kOverflow, "screen library larger than 2 GB");
    PutFixed32(&index, static_cast<std::int32_t>(position));
    PutFixed32(&index, static_cast<std::int32_t>(s.text.size()));
    PutText(&index, s.name, kScreenNameSize);
    texts += s.text;
  }
  return index + texts;
}

namespace {

struct IndexEntry {
  std::int64_t position;  // 1-based
  std::int64_t length;
};

IndexEntry EntryAt(std::string_view index, int n) {
  const char* p = index.data() + static_cast<std::size_t>(n - 1) * kScreenEntrySize;
  return {GetFixed32(p), GetFixed32(p + 4)};
}

// The texts follow the index, so no entry may reach into the first byte of
// a text: that bounds the index. An entry of an empty text tells nothing.
std::int64_t IndexLimit(std::int64_t limit, const IndexEntry& e) {
  return e.length > 0 && e.position >= 1 ? std::min(limit, e.position - 1) : limit;
}

// Reads screen n of a library of `size` bytes through `read_at(offset,
// count)`, which must fail with error 62 past the end. Every offset is
// checked against the size before it is read.
template <typename ReadAt>
std::string ReadScreen(std::int64_t size, int n, const ReadAt& read_at) {
  if (n < 1) throw RunTimeError(kIllegalFunctionCall, "screen number " + std::to_string(n));
  const std::int64_t index_bytes = static_cast<std::int64_t>(n) * kScreenEntrySize;
  const std::string beyond = "screen " + std::to_string(n) + " is beyond the library's index";
  if (index_bytes > size) throw RunTimeError(kInputPastEnd, beyond);
  const std::string index = read_at(0, static_cast<std::size_t>(index_bytes));
  std::int64_t limit = size;
  for (int k = 1; k <= n; ++k) limit = IndexLimit(limit, EntryAt(index, k));
  if (index_bytes > limit) throw RunTimeError(kInputPastEnd, beyond);

  const IndexEntry e = EntryAt(index, n);
  if (e.position < 1 || e.length < 0 || e.length > kMaxScreenTextLength)
    throw RunTimeError(kIllegalFunctionCall, "screen " + std::to_string(n) + " has an impossible text position");
  if (e.position - 1 + e.length > size)
    throw RunTimeError(kInputPastEnd, "screen " + std::to_string(n) + " reaches past the end of the library");
  return read_at(e.position - 1, static_cast<std::size_t>(e.length));
}

auto MemoryReader(std::string_view library) {
  return [library](std::int64_t offset, std::size_t count) {
    if (offset < 0 || static_cast<std::uint64_t>(offset) + count > library.size())
      throw RunTimeError(kInputPastEnd, "read past the end of the screen library");
    return std::string(library.substr(static_cast<std::size_t>(offset), count));
  };
}

}  // namespace

std::string ReadScreenText(const std::string& file_name, int n, Share share) {
  OpenFile file(file_name, OpenFile::kRead, share);
  return ReadScreen(file.Size(), n, [&file](std::int64_t offset, std::size_t count) {
    return count == 0 ? std::string() : file.ReadAt(offset, count);
  });
}

std::string ScreenTextFromLibrary(std::string_view library, int n) {
  return ReadScreen(static_cast<std::int64_t>(library.size()), n, MemoryReader(library));
}

int ScreenCount(std::string_view library) {
  std::int64_t limit = static_cast<std::int64_t>(library.size());
  int count = 0;
  while (static_cast<std::int64_t>(count + 1) * kScreenEntrySize <= limit) {
    limit = IndexLimit(limit, EntryAt(library, count + 1));
    if (static_cast<std::int64_t>(count + 1) * kScreenEntrySize > limit) break;
    ++count;
  }
  return count;
}

namespace {

constexpr char kEsc = 27;

int CodeValue(char c, bool zero_digit) {
  if (zero_digit && c == '0') return 0;
  return static_cast<unsigned char>(c);
}

}  // namespace

std::vector<ScreenCode> SplitScreenText(std::string_view text) {
  std::vector<ScreenCode> codes;
  std::string pending;
  auto flush = [&] {
    if (!pending.empty()) codes.push_back({ScreenCode::kText, std::move(pending), 0, 0});
    pending.clear();
  };
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c == kEsc) {
      if (i + 1 >= text.size()) break;
      const char kind = text[i + 1];
      const std::size_t args = (kind == 'F' || kind == 'B' || kind == 'J') ? 1 : kind == 'P' ? 2 : 0;
      if (args == 0) {
        pending += kind;
        i += 2;
        continue;
      }
      if (i + 2 + args > text.size()) break;
      flush();
      const char v = text[i + 2];
      switch (kind) {
        case 'F': codes.push_back({ScreenCode::kForeground, "", CodeValue(v, true), 0}); break;
        case 'B': codes.push_back({ScreenCode::kBackground, "", CodeValue(v, true), 0}); break;
        case 'J': codes.push_back({ScreenCode::kMoveRight, "", CodeValue(v, false), 0}); break;
        default: codes.push_back({ScreenCode::kPosition, "", CodeValue(v, false), CodeValue(text[i + 3], false)});
      }
      i += 2 + args;
    } else if (c == '@') {
      const std::size_t close = text.find('@', i + 1);
      if (close == std::string_view::npos) {
        pending += text.substr(i);
        break;
      }
      flush();
      codes.push_back({ScreenCode::kMacro, std::string(text.substr(i, close - i + 1)), 0, 0});
      i = close + 1;
    } else {
      pending += c;
      ++i;
    }
  }
  flush();
  return codes;
}

Macro MacroOf(std::string_view field) {
  for (const MacroName& m : kMacroNames)
    if (field.find(m.name) != std::string_view::npos) return m.macro;
  return Macro::kNone;
}

namespace {

std::string MacroValue(Macro macro, const MacroValues& v) {
  switch (macro) {
    case Macro::kGameName: return v.title;
    case Macro::kVersion: return "Version " + v.version;
    case Macro::kCopyright: return v.notice;
    case Macro::kBbsType: return v.bbs_software;
    case Macro::kComment: return v.comment;
    case Macro::kAdj: return std::to_string(v.time_adjustment);
    case Macro::kBbs: return v.bbs_name;
    case Macro::kSysop: return v.sysop_name;
    case Macro::kFileName: return v.base_name;
    case Macro::kNone: break;
  }
  return "";
}

}  // namespace

void DrawScreenText(std::string_view text, const MacroValues* values, ScreenPainter& painter) {
  for (const ScreenCode& code : SplitScreenText(text)) {
    switch (code.kind) {
      case ScreenCode::kText: painter.Text(code.text); break;
      case ScreenCode::kMacro: painter.Text(values ? ExpandMacro(code.text, *values) : code.text); break;
      case ScreenCode::kForeground:
        if (code.a == kClearScreenCode)
          painter.Clear();
        else
          painter.Foreground(code.a);
        break;
      case ScreenCode::kBackground: painter.Background(code.a); break;
      case ScreenCode::kMoveRight: painter.MoveRight(code.a); break;
      case ScreenCode::kPosition: painter.MoveTo(code.a, code.b); break;
    }
    if (!painter.GoOn()) return;
  }
}

std::string ExpandMacro(std::string_view field, const MacroValues& v) {
  const Macro macro = MacroOf(field);
  const std::string value = MacroValue(macro, v);
  // ADJ is as wide as its number, not as its field.
  if (macro == Macro::kAdj) return value;

  const std::size_t width = field.size();
  std::size_t start = 0;  // 0-based column of the value inside the field
  if (field.find('~') != std::string_view::npos && value.size() < width) start = (width - value.size() + 1) / 2 - 1;
  std::string out(width, ' ');
  out.replace(start, std::min(value.size(), width - start), value, 0, std::min(value.size(), width - start));
  return out;
}

}  // namespace qd
