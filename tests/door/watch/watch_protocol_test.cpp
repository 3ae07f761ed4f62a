/*
 * Checks the watch protocol's encoders, decoders and stream reader against fixed byte layouts and
 * against one another. Each message is a kind letter, a two-byte little-endian body length and a
 * body; the tests pin those bytes, then run messages through WatchReader and the matching Decode
 * function to get the same values back. Changed-cell messages are checked against a full screen
 * and then applied to rebuild it. Malformed streams must leave the reader failed, and malformed
 * bodies must fail to decode.
 */
#include "door/watch/watch_protocol.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace qd {
namespace {

// Gives every cell a byte and colour that vary along the screen, so no two neighbours match. The
// cursor is put at row 25, column 80, the highest position the decoder accepts, since row 26 and
// column 0 are refused below.
WatchScreen SampleScreen() {
  WatchScreen s;
  for (int r = 0; r < kScreenRows; ++r)
    for (int c = 0; c < kScreenCols; ++c)
      s.cells[r][c] = Cell{static_cast<std::uint8_t>((r * 80 + c) % 256), static_cast<std::uint8_t>((r + c) % 128)};
  s.cursor_row = 25;
  s.cursor_col = 80;
  s.cursor_visible = false;
  return s;
}

// The bytes on the wire: the layout docs/watch-protocol.md documents.
TEST(WatchProtocol, MessagesHaveTheDocumentedLayout) {
  struct Case {
    const char* what;
    std::string encoded;
    std::string expected;
  };
  WatchStatus status;
  status.node = 258;
  status.minutes_left = -1;
  status.since = 13 * 3600 + 5;
  status.watchers = 2;
  status.steering = Steering::kOther;
  status.player = "SAM";
  status.where = "Table";
  // Worked status body: node 258 gives 02 01, minutes -1 gives FF FF, and 13 * 3600 + 5 = 46805
  // gives D5 B6 00 00. After watchers and steering come a length byte and the text for each
  // string. That is 2 + 2 + 4 + 1 + 1 + 4 + 6 = 20 bytes, the 0x14 in the header.
  const Case cases[] = {
      {"door hello", EncodeDoorHello(DoorHello{1, 3}), std::string("H\x04\x00\x01\x00\x03\x00", 7)},
      {"watcher hello", EncodeWatcherHello(WatcherHello{1, Wants::kStatusOnly}), std::string("H\x03\x00\x01\x00\x01", 6)},
      {"ordinary key", EncodeKey("y"), std::string("K\x01\x00y", 4)},
      {"F10", EncodeKey(std::string("\0D", 2)), std::string("K\x02\x00\x00" "D", 5)},
      {"steer", EncodeRequest(WatchRequest::kSteer), std::string("R\x01\x00\x01", 4)},
      {"detach", EncodeRequest(WatchRequest::kDetach), std::string("R\x01\x00\x02", 4)},
      {"status", EncodeStatus(status),
       std::string("S\x14\x00\x02\x01\xFF\xFF\xD5\xB6\x00\x00\x02\x02\x03SAM\x05Table", 23)},
  };
  for (const Case& c : cases) EXPECT_EQ(c.encoded, c.expected) << c.what;

  const std::string screen = EncodeScreen(SampleScreen());
  // Header 3 bytes, then cursor row, column and shown flag, then 25 x 80 cells of two bytes each.
  ASSERT_EQ(screen.size(), 3u + 3 + 4000);
  EXPECT_EQ(screen.substr(0, 6), std::string("F\xA3\x0F\x19\x50\x00", 6));  // 4003 bytes; row 25, column 80, hidden
  // Row 2, column 1 is cell 80: its byte and its colour.
  EXPECT_EQ(static_cast<unsigned char>(screen[6 + 2 * 80]), 80u);
  // The colour is (row index + column index) % 128, with row index 1 and column index 0, so 1.
  EXPECT_EQ(static_cast<unsigned char>(screen[6 + 2 * 80 + 1]), 1u);
}

// Changed cells: one run per stretch of a row, a single unchanged cell
// inside a run rather than a new run, runs never crossing a row's end.
TEST(WatchProtocol, CellsCarryOnlyTheChangedRunsAndApplyToTheScreen) {
  // The default screen serves as the earlier frame, and its blank cells are space on colour 7;
  // that is the unchanged cell carried inside the first run.
  const WatchScreen before;
  WatchScreen after;
  after.cells[0][2] = Cell{'A', 0x1E};
  after.cells[0][4] = Cell{'B', 0x1E};  // one unchanged cell between: same run
  after.cells[0][79] = Cell{'C', 0x07};
  after.cells[1][0] = Cell{'D', 0x07};  // the next row: a run of its own
  after.cursor_row = 2;
  after.cursor_col = 2;
  const std::string cells = EncodeCells(before, after);
  // Body after the cursor bytes: runs of row, column, count (all 1-based), then count byte-colour
  // pairs. That gives 3 + (3 + 6) + (3 + 2) + (3 + 2) = 22, the 0x16 length.
  EXPECT_EQ(cells, std::string("C\x16\x00"
                               "\x02\x02\x01"
                               "\x01\x03\x03" "A\x1E \x07" "B\x1E"
                               "\x01\x50\x01" "C\x07"
                               "\x02\x01\x01" "D\x07",
                               25));
  WatchScreen applied;
  // ApplyCells takes the body alone, so the three header bytes are cut off first.
  ASSERT_TRUE(ApplyCells(cells.substr(kWatchHeaderBytes), &applied));
  EXPECT_TRUE(applied == after);

  // A whole screen's changes fit in one message, and nothing changed is
  // the cursor alone.
  const std::string all = EncodeCells(before, SampleScreen());
  // Even the worst case, with every cell changed, must fit under the reader's body limit.
  EXPECT_LE(all.size(), kWatchHeaderBytes + kMaxWatchBody);
  WatchScreen sample = before;
  ASSERT_TRUE(ApplyCells(all.substr(kWatchHeaderBytes), &sample));
  EXPECT_TRUE(sample == SampleScreen());
  // With no change the body is only the three cursor bytes.
  EXPECT_EQ(EncodeCells(after, after).size(), kWatchHeaderBytes + 3);
}

TEST(WatchProtocol, EveryMessageDecodesToWhatWasEncoded) {
  // The player text holds bytes above 127 to show that texts travel as raw bytes.
  WatchStatus status{7, 42, 86399, 3, Steering::kYou, std::string("N\x8A\xCDME", 5), "Start menu"};
  WatchStatus decoded_status;
  WatchMessage m;
  WatchReader reader;

  // One reader is reused; each Add is followed by exactly one Next, so messages are taken in the
  // order added.
  reader.Add(EncodeStatus(status));
  ASSERT_TRUE(reader.Next(&m));
  ASSERT_TRUE(DecodeStatus(m.body, &decoded_status));
  EXPECT_EQ(decoded_status, status);

  const WatchScreen screen = SampleScreen();
  WatchScreen decoded_screen;
  reader.Add(EncodeScreen(screen));
  ASSERT_TRUE(reader.Next(&m));
  EXPECT_EQ(m.kind, WatchKind::kScreen);
  ASSERT_TRUE(DecodeScreen(m.body, &decoded_screen));
  EXPECT_TRUE(decoded_screen == screen);

  DoorHello door;
  reader.Add(EncodeDoorHello(DoorHello{1, 65535}));
  ASSERT_TRUE(reader.Next(&m));
  ASSERT_TRUE(DecodeDoorHello(m.body, &door));
  EXPECT_EQ(door, (DoorHello{1, 65535}));

  WatcherHello watcher;
  reader.Add(EncodeWatcherHello(WatcherHello{1, Wants::kWatch}));
  ASSERT_TRUE(reader.Next(&m));
  ASSERT_TRUE(DecodeWatcherHello(m.body, &watcher));
  EXPECT_EQ(watcher, (WatcherHello{1, Wants::kWatch}));
  // With the buffer drained, Next reports nothing, and that is not a failure.
  EXPECT_FALSE(reader.Next(&m));
  EXPECT_FALSE(reader.failed());
}

// Bytes arrive in any pieces: cut anywhere, the messages come out whole
// and in order.
TEST(WatchProtocol, MessagesCutAnywhereComeOutWhole) {
  // The stream is 4 + 4006 + 4 = 4014 bytes, so piece 5000 delivers it in one Add and piece 1
  // splits every header.
  const std::string stream = EncodeKey("a") + EncodeScreen(SampleScreen()) + EncodeRequest(WatchRequest::kDetach);
  for (std::size_t piece : {1u, 2u, 3u, 7u, 1000u, 5000u}) {
    WatchReader reader;
    std::vector<WatchKind> kinds;
    for (std::size_t at = 0; at < stream.size(); at += piece) {
      reader.Add(std::string_view(stream).substr(at, piece));
      // A piece may complete no message or several, so the reader is drained after every Add.
      for (WatchMessage m; reader.Next(&m);) kinds.push_back(m.kind);
    }
    EXPECT_EQ(kinds, (std::vector<WatchKind>{WatchKind::kKey, WatchKind::kScreen, WatchKind::kRequest})) << piece;
  }
}

// What a peer may not send: the stream fails, or the body does not decode.
TEST(WatchProtocol, BrokenMessagesAreRefused) {
  struct StreamCase {
    const char* what;
    std::string bytes;
  };
  const StreamCase streams[] = {
      {"unknown kind", std::string("X\x00\x00", 3)},
      {"body too long", std::string("K\x01\x20", 3)},  // 8193 bytes
  };
  // Each case gets a fresh reader, because failed() stays set once the stream is broken.
  for (const StreamCase& c : streams) {
    WatchReader reader;
    WatchMessage m;
    reader.Add(c.bytes);
    EXPECT_FALSE(reader.Next(&m)) << c.what;
    EXPECT_TRUE(reader.failed()) << c.what;
  }

  std::string screen_body = EncodeScreen(SampleScreen()).substr(kWatchHeaderBytes);
  std::string bad_row = screen_body, bad_col = screen_body, bad_shown = screen_body;
  // Screen body offsets: 0 is the cursor row, 1 the column, 2 the shown flag (0 or 1).
  bad_row[0] = 26;
  bad_col[1] = 0;
  bad_shown[2] = 2;
  std::string status_body = EncodeStatus(WatchStatus{1, 5, 0, 1, Steering::kYou, "A", "B"}).substr(kWatchHeaderBytes);
  std::string bad_steering = status_body, long_text = status_body;
  // Status body offsets: node 2 bytes, minutes 2, since 4, watchers 1, so index 9 is steering and
  // index 10 the player's length byte.
  bad_steering[9] = 3;
  long_text[10] = 9;  // the player text claims more than the body holds
  struct BodyCase {
    const char* what;
    std::function<bool()> decodes;
  };
  WatchScreen s;
  WatchStatus st;
  std::string key;
  WatchRequest request;
  WatcherHello hello;
  DoorHello door;
  const BodyCase bodies[] = {
      {"screen one byte short", [&] { return DecodeScreen(screen_body.substr(1), &s); }},
      {"cursor below row 25", [&] { return DecodeScreen(bad_row, &s); }},
      {"cursor at column 0", [&] { return DecodeScreen(bad_col, &s); }},
      {"cursor shown 2", [&] { return DecodeScreen(bad_shown, &s); }},
      {"steering 3", [&] { return DecodeStatus(bad_steering, &st); }},
      {"text past the body", [&] { return DecodeStatus(long_text, &st); }},
      {"status with a byte more", [&] { return DecodeStatus(status_body + "x", &st); }},
      {"empty key", [&] { return DecodeKey("", &key); }},
      {"two ordinary bytes", [&] { return DecodeKey("ab", &key); }},
      {"three bytes", [&] { return DecodeKey(std::string("\0;x", 3), &key); }},
      {"request 0", [&] { return DecodeRequest(std::string(1, '\0'), &request); }},
      {"request 3", [&] { return DecodeRequest("\x03", &request); }},
      {"wants 2", [&] { return DecodeWatcherHello(std::string("\x01\x00\x02", 3), &hello); }},
      {"short hello", [&] { return DecodeDoorHello(std::string("\x01\x00\x01", 3), &door); }},
      {"cells without a cursor", [&] { return ApplyCells(std::string("\x01\x01", 2), &s); }},
      {"cells cursor at column 81", [&] { return ApplyCells(std::string("\x01\x51\x01", 3), &s); }},
      {"cells run cut short", [&] { return ApplyCells(std::string("\x01\x01\x01\x01\x01\x02" "A\x07", 8), &s); }},
      {"cells run past the row", [&] { return ApplyCells(std::string("\x01\x01\x01\x01\x50\x02" "A\x07" "B\x07", 10), &s); }},
      {"cells on row 26", [&] { return ApplyCells(std::string("\x01\x01\x01\x1A\x01\x01" "A\x07", 8), &s); }},
      {"cells run of none", [&] { return ApplyCells(std::string("\x01\x01\x01\x01\x01\x00", 6), &s); }},
  };
  // Every case must be refused; the label names the case that was wrongly accepted.
  for (const BodyCase& c : bodies) EXPECT_FALSE(c.decodes()) << c.what;
}

// A text longer than its length byte can say is cut, never wrapped.
TEST(WatchProtocol, LongTextsAreCut) {
  WatchStatus status;
  // 300 is more than one length byte can hold, so the encoder must send only the first 255 bytes
  // rather than a length taken modulo 256.
  status.player = std::string(300, 'P');
  WatchReader reader;
  WatchMessage m;
  reader.Add(EncodeStatus(status));
  ASSERT_TRUE(reader.Next(&m));
  WatchStatus back;
  ASSERT_TRUE(DecodeStatus(m.body, &back));
  EXPECT_EQ(back.player, std::string(255, 'P'));
}

}  // namespace
}  // namespace qd
