#include "door/charset_probe.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "door/config.h"
#include "door/keys.h"
#include "door/line_control.h"
#include "door/status_line.h"
#include "harness/fake_platform.h"

namespace qd {
namespace {

// What arrives from the caller's terminal after the probe, in the pieces
// the reads bring it, decoded as the door decodes it: the set the answers
// show, and the keys left for the game.
TEST(CharsetProbe, DecidesFromTheAnswersAndKeepsTheKeys) {
  struct Case {
    const char* what;
    std::vector<std::string> arriving;
    Charset set;
    std::vector<Key> keys;
  };
  const Case cases[] = {
      {"a UTF-8 terminal moved one column", {"\x1b[7;1R\x1b[7;2R"}, Charset::kUtf8, {}},
      {"a code page 437 terminal moved two", {"\x1b[7;1R\x1b[7;3R"}, Charset::kCp437, {}},
      {"no answer", {}, Charset::kCp437, {}},
      {"only the first answer in time", {"\x1b[7;1R"}, Charset::kCp437, {}},
      {"the cursor did not move", {"\x1b[7;1R\x1b[7;1R"}, Charset::kCp437, {}},
      {"the second answer on another row", {"\x1b[7;1R\x1b[8;2R"}, Charset::kCp437, {}},
      {"garbage: other answers and broken reports",
       {"\x1b[?1;2c\x1b[;1R\x1b[0;2R\x1b[7R\x1b[7;12345R\x1b[7;1x"},
       Charset::kCp437,
       {}},
      {"garbage around good answers", {"\x1b[?1;2c\x1b[7;1R\x1b[;R\x1b[7;2R"}, Charset::kUtf8, {}},
      {"each answer split over reads", {"\x1b", "[7;", "1R\x1b[", "7", ";2R"}, Charset::kUtf8, {}},
      {"keys typed before and between the answers",
       {"y", "\x1b[A", "\x1b[7;1R", "\r", "\x1b[7;2R"},
       Charset::kUtf8,
       {Key('y'), NamedKey::kUp, Key('\r')}},
      {"a key typed and no answer", {"n"}, Charset::kCp437, {Key('n')}},
  };
  for (const Case& c : cases) {
    KeyDecoder decoder;
    std::vector<CursorReport> reports;
    for (const std::string& piece : c.arriving) {
      for (char b : piece) decoder.Add(static_cast<unsigned char>(b));
      while (const std::optional<CursorReport> r = decoder.NextReport()) reports.push_back(*r);
    }
    EXPECT_EQ(CharsetOfAnswers(reports), c.set) << c.what;
    std::vector<Key> keys;
    for (Key k = decoder.Next(); !k.empty(); k = decoder.Next()) keys.push_back(k);
    EXPECT_EQ(keys, c.keys) << c.what;
    EXPECT_FALSE(decoder.Holding()) << c.what;
  }
}

// A caller's terminal on the fake line: it answers the probe's two
// position requests the moment they are sent, as a terminal does.
class AnsweringLine : public test::FakeLine {
 public:
  std::string answers;
  void Send(const std::string& bytes) override {
    FakeLine::Send(bytes);
    if (bytes == CharsetProbeRequest()) Type(answers);
  }
};

// The start-up's step on a caller's line: what goes out, the set it settles
// on, and what becomes of a key and an old answer that were waiting.
TEST(CharsetProbe, SettlesTheSetForTheVisit) {
  struct Case {
    const char* what;
    Charset asked;
    std::string waiting;  // on the line before the probe
    std::string answers;  // the terminal's answers to it
    Charset set;
    bool probed;
  };
  const Case cases[] = {
      {"AUTO, a UTF-8 terminal", Charset::kAuto, "", "\x1b[4;1R\x1b[4;2R", Charset::kUtf8, true},
      {"AUTO, a code page 437 terminal", Charset::kAuto, "", "\x1b[4;1R\x1b[4;3R", Charset::kCp437, true},
      {"AUTO, a terminal that never answers", Charset::kAuto, "", "", Charset::kCp437, true},
      // An answer to an earlier request would pair with the probe's first.
      {"AUTO, an old answer waiting", Charset::kAuto, "\x1b[9;40R", "\x1b[4;1R\x1b[4;2R", Charset::kUtf8, true},
      {"UTF8 asks nothing", Charset::kUtf8, "", "", Charset::kUtf8, false},
      {"CP437 asks nothing", Charset::kCp437, "", "\x1b[4;1R\x1b[4;2R", Charset::kCp437, false},
  };
  for (const Case& c : cases) {
    test::FakePlatform platform(true);
    AnsweringLine line;
    ThePlatform().line = &line;
    TheDoorConfig().charset = c.asked;
    line.answers = c.answers;
    line.Type(c.waiting + "k");
    SettleCallerCharset();
    EXPECT_EQ(TheLineControlState().charset, c.set) << c.what;
    EXPECT_EQ(line.drawn, c.probed ? CharsetProbeRequest() : "") << c.what;
    // The key typed before is the game's, and nothing else is.
    EXPECT_EQ(ReadLineKey(), Key('k')) << c.what;
    EXPECT_EQ(ReadLineKey(), Key()) << c.what;
  }
}

// The sysop's status line shows the caller's set between the title and the
// keyboard mark; the caller is sent nothing of it. Local play has no set.
TEST(CharsetProbe, TheStatusLineShowsTheSetInUse) {
  const struct {
    bool remote;
    Charset in_use;
    const char* shown;
  } cases[] = {{true, Charset::kCp437, "CP437"}, {true, Charset::kUtf8, "UTF-8"}, {false, Charset::kCp437, "     "}};
  for (const auto& c : cases) {
    test::FakePlatform platform(c.remote);
    TheLineControlState().charset = c.in_use;
    DrawStatusLine();
    EXPECT_EQ(platform.Row(24).substr(54, 5), c.shown);
    EXPECT_EQ(platform.line.drawn, "");
  }
}

}  // namespace
}  // namespace qd
