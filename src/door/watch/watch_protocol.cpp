/*
 * Encodes and decodes the watch protocol's messages, and cuts a received byte stream into them.
 * Each Encode function builds a body with the small Put helpers and wraps it in Message's
 * three-byte header. Each Decode function reads a body back through BodyReader, whose first read
 * past the end makes every later read fail, and then checks ranges that the wire bytes allow but
 * the values must not take. EncodeCells and ApplyCells form a pair: the door sends runs of changed
 * cells, and the watcher applies them to a copy of its screen that it keeps only when the whole
 * body decodes. WatchReader comes first on the receiving side: Add appends bytes, and Next hands
 * out whole messages until no complete one is left.
 */
#include "door/watch/watch_protocol.h"

#include <algorithm>

#include "common/coding.h"

namespace qd {
namespace {

constexpr std::size_t kCells = static_cast<std::size_t>(kScreenRows) * kScreenCols;
// A full screen body is the three cursor bytes plus two bytes a cell; for 25 rows of 80 that is 3
// + 4000 = 4003 bytes, within kMaxWatchBody.
constexpr std::size_t kScreenBody = 3 + 2 * kCells;
// Two unchanged cells cost less inside a run than the header of a new one.
constexpr int kRunGap = 1;

void PutU8(std::string* dst, unsigned v) { dst->push_back(static_cast<char>(v & 0xFF)); }
// Only the low 16 bits are kept, so a value of 70000 goes out as 4464.
void PutU16(std::string* dst, unsigned v) { PutFixed16(dst, static_cast<std::int16_t>(v & 0xFFFF)); }
// A text of at most 255 bytes; a longer one is cut.
void PutShortText(std::string* dst, std::string_view text) {
  // The length goes out as a single byte, so a 300-byte name is sent as its first 255 bytes.
  const std::size_t n = std::min<std::size_t>(text.size(), 255);
  PutU8(dst, static_cast<unsigned>(n));
  dst->append(text.substr(0, n));
}

// The cursor's row, column and whether it shows, as screens and cells begin.
void PutCursor(std::string* body, const WatchScreen& screen) {
  PutU8(body, static_cast<unsigned>(screen.cursor_row));
  PutU8(body, static_cast<unsigned>(screen.cursor_col));
  PutU8(body, screen.cursor_visible ? 1 : 0);
}

// One cell: its code page 437 byte, then its colour byte.
void PutCell(std::string* body, const Cell& cell) {
  body->push_back(static_cast<char>(cell.ch));
  body->push_back(static_cast<char>(cell.attr));
}

// The kind letter, the body length as u16, then the body; the receiving WatchReader refuses a
// length above kMaxWatchBody.
std::string Message(WatchKind kind, const std::string& body) {
  std::string out;
  out.reserve(kWatchHeaderBytes + body.size());
  out.push_back(static_cast<char>(kind));
  PutU16(&out, static_cast<unsigned>(body.size()));
  out += body;
  return out;
}

// Reads a body field by field; any read past the end fails the whole decode.
class BodyReader {
 public:
  explicit BodyReader(std::string_view body) : body_(body) {}
  unsigned U8() { return static_cast<unsigned>(Take(1)); }
  unsigned U16() { return static_cast<unsigned>(Take(2)); }
  // The two bytes are read as signed, so 0xFFFF comes back as -1, which matches the clamped i16
  // that EncodeStatus writes for minutes left.
  int I16() { return static_cast<std::int16_t>(Take(2)); }
  std::uint32_t U32() { return static_cast<std::uint32_t>(Take(4)); }
  std::string ShortText() {
    const std::size_t n = U8();
    // at_ never passes the body's size, so subtracting first cannot wrap, where at_ + n could.
    if (!ok_ || body_.size() - at_ < n) return Fail();
    std::string text(body_.substr(at_, n));
    at_ += n;
    return text;
  }
  // Every field read and nothing left over.
  bool Done() const { return ok_ && at_ == body_.size(); }
  // No read has gone past the end.
  bool Ok() const { return ok_; }

 private:
  // Once failed, each read returns 0 without moving, so a decoder can read every field and then
  // check Ok or Done just once.
  std::uint64_t Take(int bytes) {
    if (!ok_ || body_.size() - at_ < static_cast<std::size_t>(bytes)) {
      Fail();
      return 0;
    }
    const std::uint64_t v = GetLittleEndian(body_.data() + at_, bytes);
    at_ += static_cast<std::size_t>(bytes);
    return v;
  }
  std::string Fail() {
    ok_ = false;
    return "";
  }

  std::string_view body_;
  std::size_t at_ = 0;
  bool ok_ = true;
};

// The cursor as PutCursor writes it; false when a read failed or it is off
// the screen.
bool GetCursor(BodyReader& in, WatchScreen* screen) {
  // All three bytes are read before anything is checked; a row of 0 or a shown byte of 2 makes the
  // cursor invalid.
  screen->cursor_row = static_cast<int>(in.U8());
  screen->cursor_col = static_cast<int>(in.U8());
  const unsigned shown = in.U8();
  screen->cursor_visible = shown != 0;
  return in.Ok() && screen->cursor_row >= 1 && screen->cursor_row <= kScreenRows && screen->cursor_col >= 1 &&
         screen->cursor_col <= kScreenCols && shown <= 1;
}

// The cell PutCell writes.
Cell GetCell(BodyReader& in) {
  const auto ch = static_cast<std::uint8_t>(in.U8());
  return Cell{ch, static_cast<std::uint8_t>(in.U8())};
}

}  // namespace

bool WatchScreen::operator==(const WatchScreen& other) const {
  if (cursor_row != other.cursor_row || cursor_col != other.cursor_col || cursor_visible != other.cursor_visible)
    return false;
  for (int r = 0; r < kScreenRows; ++r)
    for (int c = 0; c < kScreenCols; ++c)
      if (cells[r][c].ch != other.cells[r][c].ch || cells[r][c].attr != other.cells[r][c].attr) return false;
  return true;
}

std::string EncodeDoorHello(const DoorHello& hello) {
  std::string body;
  PutU16(&body, static_cast<unsigned>(hello.version));
  PutU16(&body, static_cast<unsigned>(hello.node));
  return Message(WatchKind::kHello, body);
}

std::string EncodeStatus(const WatchStatus& status) {
  std::string body;
  PutU16(&body, static_cast<unsigned>(status.node));
  // minutes_left is clamped into the i16 range, and since keeps only its low 32 bits, which is
  // enough for seconds after midnight.
  PutFixed16(&body, static_cast<std::int16_t>(std::clamp(status.minutes_left, -32768, 32767)));
  PutFixed32(&body, static_cast<std::int32_t>(static_cast<std::uint32_t>(status.since)));
  PutU8(&body, static_cast<unsigned>(std::clamp(status.watchers, 0, 255)));
  PutU8(&body, static_cast<unsigned>(status.steering));
  PutShortText(&body, status.player);
  PutShortText(&body, status.where);
  return Message(WatchKind::kStatus, body);
}

std::string EncodeScreen(const WatchScreen& screen) {
  std::string body;
  body.reserve(kScreenBody);
  PutCursor(&body, screen);
  for (const auto& row : screen.cells)
    for (const Cell& cell : row) PutCell(&body, cell);
  return Message(WatchKind::kScreen, body);
}

// Runs start at a changed cell and stretch over single unchanged cells. With kRunGap 1, changes at
// 0-based columns 3 and 5 give one run of 3 from column 4, while changes at 3 and 6 give two runs.
// A run header costs 3 bytes and an unchanged cell costs 2. When nothing changed, the body is only
// the cursor.
std::string EncodeCells(const WatchScreen& before, const WatchScreen& after) {
  const auto differs = [&](int r, int c) {
    return before.cells[r][c].ch != after.cells[r][c].ch || before.cells[r][c].attr != after.cells[r][c].attr;
  };
  std::string body;
  PutCursor(&body, after);
  for (int r = 0; r < kScreenRows; ++r) {
    for (int c = 0; c < kScreenCols; ++c) {
      if (!differs(r, c)) continue;
      // The run ends where more than kRunGap unchanged cells follow.
      int end = c + 1;
      // The scan stops at the row's end, so a run never crosses into the next row and its count
      // fits a byte.
      for (int next = end; next < kScreenCols && next - end <= kRunGap; ++next)
        if (differs(r, next)) end = next + 1;
      PutU8(&body, static_cast<unsigned>(r + 1));
      PutU8(&body, static_cast<unsigned>(c + 1));
      PutU8(&body, static_cast<unsigned>(end - c));
      for (int i = c; i < end; ++i) PutCell(&body, after.cells[r][i]);
      // Jumps to the run's last cell; the loop's ++c resumes scanning just after it.
      c = end - 1;
    }
  }
  return Message(WatchKind::kCells, body);
}

std::string EncodeWatcherHello(const WatcherHello& hello) {
  std::string body;
  PutU16(&body, static_cast<unsigned>(hello.version));
  PutU8(&body, static_cast<unsigned>(hello.wants));
  return Message(WatchKind::kHello, body);
}

std::string EncodeKey(std::string_view key) { return Message(WatchKind::kKey, std::string(key)); }

std::string EncodeRequest(WatchRequest request) {
  std::string body;
  PutU8(&body, static_cast<unsigned>(request));
  return Message(WatchKind::kRequest, body);
}

bool DecodeDoorHello(std::string_view body, DoorHello* hello) {
  BodyReader in(body);
  hello->version = static_cast<int>(in.U16());
  hello->node = static_cast<int>(in.U16());
  return in.Done();
}

bool DecodeStatus(std::string_view body, WatchStatus* status) {
  BodyReader in(body);
  status->node = static_cast<int>(in.U16());
  status->minutes_left = in.I16();
  status->since = in.U32();
  status->watchers = static_cast<int>(in.U8());
  const unsigned steering = in.U8();
  status->steering = static_cast<Steering>(steering);
  status->player = in.ShortText();
  status->where = in.ShortText();
  // The steering byte is checked only after the cast, so a value above kOther fails the decode
  // even though all bytes were read.
  return in.Done() && steering <= static_cast<unsigned>(Steering::kOther);
}

bool DecodeScreen(std::string_view body, WatchScreen* screen) {
  // The fixed size is checked first, so a short or long screen is refused before any cell is
  // written.
  if (body.size() != kScreenBody) return false;
  BodyReader in(body);
  if (!GetCursor(in, screen)) return false;
  for (auto& row : screen->cells)
    for (Cell& cell : row) cell = GetCell(in);
  return in.Done();
}

bool ApplyCells(std::string_view body, WatchScreen* screen) {
  BodyReader in(body);
  // Runs go into a copy; a bad run midway leaves the caller's screen as it was.
  WatchScreen next = *screen;
  if (!GetCursor(in, &next)) return false;
  while (!in.Done()) {
    const int row = static_cast<int>(in.U8());
    const int col = static_cast<int>(in.U8());
    const int count = static_cast<int>(in.U8());
    // A run must stay inside its row: column 79 with a count of 3 reaches column 81 and is
    // refused.
    if (!in.Ok() || row < 1 || row > kScreenRows || col < 1 || count < 1 || col - 1 + count > kScreenCols)
      return false;
    for (int i = 0; i < count; ++i) next.cells[row - 1][col - 1 + i] = GetCell(in);
    if (!in.Ok()) return false;
  }
  *screen = next;
  return true;
}

bool DecodeWatcherHello(std::string_view body, WatcherHello* hello) {
  BodyReader in(body);
  hello->version = static_cast<int>(in.U16());
  const unsigned wants = in.U8();
  hello->wants = static_cast<Wants>(wants);
  return in.Done() && wants <= static_cast<unsigned>(Wants::kStatusOnly);
}

bool DecodeKey(std::string_view body, std::string* key) {
  // A key body is one byte, or a zero byte followed by a scan byte; any other length or lead byte
  // is refused.
  const bool ordinary = body.size() == 1;
  const bool extended = body.size() == 2 && body[0] == '\0';
  if (!ordinary && !extended) return false;
  *key = std::string(body);
  return true;
}

bool DecodeRequest(std::string_view body, WatchRequest* request) {
  if (body.size() != 1) return false;
  const auto value = static_cast<std::uint8_t>(body[0]);
  if (value != static_cast<std::uint8_t>(WatchRequest::kSteer) &&
      value != static_cast<std::uint8_t>(WatchRequest::kDetach))
    return false;
  *request = static_cast<WatchRequest>(value);
  return true;
}

void WatchReader::Add(std::string_view bytes) {
  // After a failure, bytes are ignored and Next keeps returning false.
  if (failed_) return;
  // What has been taken is dropped before more is added.
  if (start_ > 0) {
    // Bytes of messages already handed out are dropped here, so the buffer holds at most the
    // unfinished message plus the new bytes.
    buffer_.erase(0, start_);
    start_ = 0;
  }
  buffer_.append(bytes);
}

bool WatchReader::Next(WatchMessage* message) {
  // Fewer than three header bytes means there is no message yet, and this is not a failure.
  if (failed_ || buffer_.size() - start_ < kWatchHeaderBytes) return false;
  const char* header = buffer_.data() + start_;
  const auto kind = static_cast<WatchKind>(header[0]);
  const std::size_t length = GetLittleEndian(header + 1, 2);
  // The kind is checked before the body arrives, so an unknown letter fails the stream at once.
  switch (kind) {
    case WatchKind::kHello: case WatchKind::kStatus: case WatchKind::kScreen: case WatchKind::kCells:
    case WatchKind::kKey: case WatchKind::kRequest:
      break;
    default:
      failed_ = true;
      return false;
  }
  // Refusing long lengths here bounds how much a peer can make the buffer hold.
  if (length > kMaxWatchBody) {
    failed_ = true;
    return false;
  }
  // An incomplete body waits for the next Add without failing.
  if (buffer_.size() - start_ < kWatchHeaderBytes + length) return false;
  message->kind = kind;
  message->body.assign(header + kWatchHeaderBytes, length);
  // start_ moves past the message; its bytes are erased at the next Add, after the body was copied
  // out.
  start_ += kWatchHeaderBytes + length;
  return true;
}

}  // namespace qd
