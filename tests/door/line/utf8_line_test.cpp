// The UTF-8 caller's line: code page 437 output as UTF-8, UTF-8 keys as code
// page 437, and the wrappers stacked on a real socket with telnet.
#include "door/line/utf8_line.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "door/line/socket_line.h"
#include "door/line/telnet.h"

namespace qd {
namespace {

using namespace std::string_literals;

// Printable code page 437 bytes become their UTF-8 glyphs, and bytes 3 to 6 become the card suits.
// Bell, backspace, tab, form feed, DEL and NUL still pass as themselves so the terminal acts on
// them. Byte 0xFF becomes U+00A0.
TEST(Utf8Output, GlyphsBecomeUtf8AndTheTerminalsControlsStay) {
  struct Case {
    const char* what;
    std::string cp437;
    std::string utf8;
  };
  const Case cases[] = {
      {"ASCII and a colour sequence", "\x1b[1;33mBet 5\r\n", "\x1b[1;33mBet 5\r\n"},
      {"the suits at 3 to 6", "\x03\x04\x05\x06", "\u2665\u2666\u2663\u2660"},
      {"double box corners and lines", "\xC9\xCD\xBB\xBA", "\u2554\u2550\u2557\u2551"},
      {"shades and blocks", "\xB0\xB1\xB2\xDB", "\u2591\u2592\u2593\u2588"},
      {"accented letters", "\x82\x87\xA4", "\u00E9\u00E7\u00F1"},
      {"the last byte", "\xFF", "\u00A0"},
      {"bell, backspace, tab, form feed, delete and NUL act", "\x07\x08\x09\x0C\x7F\x00"s, "\x07\x08\x09\x0C\x7F\x00"s},
  };
  for (const Case& c : cases) EXPECT_EQ(Cp437OutputToUtf8(c.cp437), c.utf8) << c.what;
}

// Feed takes one byte and returns the keys it completes, often none. Each whole character yields
// one code page 437 byte, or '?' when it is invalid or has no key. A lead byte that cuts a
// sequence short yields '?', and then starts its own sequence; C3 A9 here gives 0x82.
TEST(Utf8Keys, DecodeToCodePage437OneKeyPerCharacter) {
  struct Case {
    const char* what;
    std::string typed;
    std::string keys;
  };
  const Case cases[] = {
      {"ASCII and Enter", "ab 7\r", "ab 7\r"},
      {"letters code page 437 has", "\u00E9\u00FC\u00C7", "\x82\x81\x80"},
      {"a box line typed", "\u2550", "\xCD"},
      {"characters it lacks", "\u20AC\U0001F600", "??"},
      {"glyphs of control codes are no control keys", "\u2665\u2660\u2302", "???"},
      {"a stray continuation byte", "a\x80" "b", "a?b"},
      {"a sequence cut short by ASCII", "\xC3" "A", "?A"},
      {"a sequence cut short by another lead byte", "\xE2\x94\xC3\xA9", "?\x82"},
      {"overlong forms: a lead byte never used, its continuation, a whole sequence", "\xC0\xAF\xE0\x80\xAF", "???"},
      {"a surrogate", "\xED\xA0\x80", "?"},
      {"bytes UTF-8 never uses", "\xF8\xFF", "??"},
  };
  for (const Case& c : cases) {
    Utf8KeyDecoder decoder;
    std::string keys;
    // Bytes are passed as unsigned char, so values of 0x80 and up are not negative.
    for (char b : c.typed) keys += decoder.Feed(static_cast<unsigned char>(b));
    EXPECT_EQ(keys, c.keys) << c.what;
  }
}

// The door's side of a socket pair, with telnet and UTF-8 stacked on it as
// MakeLine stacks them.
class StackedLine : public testing::Test {
 protected:
  // Utf8Line wraps TelnetLine, which wraps SocketLine. Keys are therefore stripped of telnet
  // commands before UTF-8 decoding, and output is turned into UTF-8 before telnet escaping.
  void SetUp() override {
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, sv_), 0);
    line_ = std::make_unique<Utf8Line>(std::make_unique<TelnetLine>(std::make_unique<SocketLine>(sv_[0])));
  }
  void TearDown() override {
    // Releases the line before its descriptor is closed.
    line_.reset();
    close(sv_[0]);
    close(sv_[1]);
  }
  void Type(const std::string& bytes) {
    ASSERT_EQ(send(sv_[1], bytes.data(), bytes.size(), 0), static_cast<ssize_t>(bytes.size()));
  }
  std::string Keys() {
    std::string keys;
    while (line_->CharWaiting()) keys += static_cast<char>(line_->ReadChar());
    return keys;
  }

  int sv_[2];
  std::unique_ptr<Line> line_;
};

// The telnet command is dropped and the lone C3 is held. The next bytes complete é, which becomes
// 0x82. The heart has no key and becomes '?'. CR LF becomes one CR. With nothing left, ReadChar
// returns -1.
TEST_F(StackedLine, TelnetCommandsGoFirstAndACharacterSplitBetweenReadsIsOneKey) {
  Type("\xff\xfb\x01" "\xC3");
  EXPECT_EQ(Keys(), "") << "half a character is no key yet";
  Type("\xA9\xE2\x99\xA5\r\n");
  EXPECT_EQ(Keys(), "\x82?\r");
  EXPECT_EQ(line_->ReadChar(), -1);
}

// Code page 437 0xFF leaves as U+00A0, so no 0xFF byte reaches the telnet layer to double.
// Delivered counts the 6 bytes sent: 3 for the heart, 2 for U+00A0 and 1 for 'A'.
TEST_F(StackedLine, OutputIsUtf8WithNoTelnetEscapeLeftToDo) {
  line_->Send("\x03\xFF" "A");
  line_->Flush();
  char buf[16];
  const ssize_t n = recv(sv_[1], buf, sizeof buf, 0);
  EXPECT_EQ(std::string(buf, static_cast<std::size_t>(n > 0 ? n : 0)), "\u2665\u00A0A");
  EXPECT_EQ(line_->Delivered(), 6u);
}

}  // namespace
}  // namespace qd
