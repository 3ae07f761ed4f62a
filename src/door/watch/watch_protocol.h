// The watch protocol: what a running door and the sysop's WATCH and NODES
// say to each other over the node's Unix-domain socket.
//
// Both sides send messages, each a header and a body:
//
//   kind    1 byte    a letter, below
//   length  2 bytes   the body's length, little-endian, at most kMaxWatchBody
//   body    length bytes
//
// Numbers in a body are little-endian; a text is a length byte and that
// many code page 437 bytes. Each side sends its hello first. A side that
// receives a kind it does not know, a body longer than kMaxWatchBody, a
// body that does not decode, or a hello of another version closes the
// connection.
//
// Door to watcher:
//   'H' hello    version u16, node u16
//   'S' status   node u16, minutes left i16, since u32 (seconds after
//                midnight on the door's clock when the visit began),
//                watchers u8 (how many watch), steering u8 (0 nobody, 1 this
//                watcher, 2 another watcher), player text, where text
//   'F' screen   cursor row u8 (1-25), cursor column u8 (1-80), cursor
//                shown u8 (0 or 1), then the 25 rows of 80 cells, top row
//                first, each cell a code page 437 byte and a colour byte
//                (background * 16 + foreground)
//   'C' cells    what changed since the last screen or cells: cursor row,
//                column and shown as in 'F', then runs to the end of the
//                body, each a row u8 (1-25), a first column u8 (1-80), a
//                count u8 (1 to the columns left in the row) and that many
//                cells as in 'F'
// Watcher to door:
//   'H' hello    version u16, wants u8 (0 screens and status; 1 one status
//                only, after which the door closes the connection)
//   'K' key      a key as the sysop's keyboard gives it: one byte, or 0
//                and the PC scan byte of an extended key (F1 is 0 ";")
//   'R' request  u8: 1 steer (this watcher's keys act from now on),
//                2 detach
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "door/console/console.h"

namespace qd {

inline constexpr std::uint16_t kWatchVersion = 2;
inline constexpr std::size_t kWatchHeaderBytes = 3;
inline constexpr std::size_t kMaxWatchBody = 8192;

enum class WatchKind : char {
  kHello = 'H',
  kStatus = 'S',
  kScreen = 'F',
  kCells = 'C',
  kKey = 'K',
  kRequest = 'R',
};

// The sysop's view of the node: the console grid, cursor included.
struct WatchScreen {
  Cell cells[kScreenRows][kScreenCols];
  int cursor_row = 1;
  int cursor_col = 1;
  bool cursor_visible = true;
  bool operator==(const WatchScreen& other) const;
};

enum class Steering : std::uint8_t { kNobody = 0, kYou = 1, kOther = 2 };

struct WatchStatus {
  int node = 0;
  int minutes_left = 0;
  std::int64_t since = 0;  // seconds after midnight
  int watchers = 0;
  Steering steering = Steering::kNobody;
  std::string player;
  std::string where;
  bool operator==(const WatchStatus&) const = default;
};

struct DoorHello {
  int version = kWatchVersion;
  int node = 0;
  bool operator==(const DoorHello&) const = default;
};

enum class Wants : std::uint8_t { kWatch = 0, kStatusOnly = 1 };

struct WatcherHello {
  int version = kWatchVersion;
  Wants wants = Wants::kWatch;
  bool operator==(const WatcherHello&) const = default;
};

enum class WatchRequest : std::uint8_t { kSteer = 1, kDetach = 2 };

// One received message: its kind and its body, not yet decoded.
struct WatchMessage {
  WatchKind kind = WatchKind::kHello;
  std::string body;
};

// Whole messages, header included, ready to send.
std::string EncodeDoorHello(const DoorHello& hello);
std::string EncodeStatus(const WatchStatus& status);
std::string EncodeScreen(const WatchScreen& screen);
// The cells of `after` that differ from `before`, with `after`'s cursor.
std::string EncodeCells(const WatchScreen& before, const WatchScreen& after);
std::string EncodeWatcherHello(const WatcherHello& hello);
std::string EncodeKey(std::string_view key);
std::string EncodeRequest(WatchRequest request);

// Bodies back into values; false when the body is not one of its kind.
bool DecodeDoorHello(std::string_view body, DoorHello* hello);
bool DecodeStatus(std::string_view body, WatchStatus* status);
bool DecodeScreen(std::string_view body, WatchScreen* screen);
// Applies a cells body to `screen`; false (and `screen` unchanged) when the
// body does not decode.
bool ApplyCells(std::string_view body, WatchScreen* screen);
bool DecodeWatcherHello(std::string_view body, WatcherHello* hello);
bool DecodeKey(std::string_view body, std::string* key);
bool DecodeRequest(std::string_view body, WatchRequest* request);

// Cuts received bytes into messages. Drained with Next after each Add, it
// holds no more than one unfinished message and the bytes just added, so a
// peer cannot make it grow.
class WatchReader {
 public:
  void Add(std::string_view bytes);
  // The next whole message; false when none is complete yet or the stream
  // has failed (a kind it does not know, a body too long).
  bool Next(WatchMessage* message);
  bool failed() const { return failed_; }

 private:
  std::string buffer_;
  std::size_t start_ = 0;
  bool failed_ = false;
};

}  // namespace qd
