// The harness checked against small real programs run through its
// pseudo-terminals: decoding, keys, exit and hang-up, extra lines.
#include "harness/harness.h"

#include <gmock/gmock.h>
#include <gtest/gtest-spi.h>
#include <signal.h>

#include <filesystem>

namespace qd::test {
namespace {

using testing::HasSubstr;

// /bin/sh running `script` in `dir`.
Options Shell(const std::string& script, const std::string& dir = "",
              Charset charset = Charset::Cp437, const std::string& term = "ansi") {
  // The script is a single argument after -c, so its quoting is the shell's own; unlike Options'
  // defaults, the console here decodes code page 437 and TERM is "ansi".
  return {.dir = dir, .args = {"-c", script}, .program = "/bin/sh", .term = term,
          .charset = charset};
}

TEST(HarnessScreen, DecodesColoursAsPcColourNumbers) {
  struct Case {
    int col;
    char32_t ch;
    int fg;
    int bg;
  };
  // SGR colour indexes and PC numbers differ because red and blue trade places: ESC[36m cyan is
  // index 6 but PC 3, ESC[31m red is index 1 but PC 4, ESC[44m blue is 4 but PC 1; bold then adds
  // 8, so ESC[1;33m yellow goes from PC 6 to 14.
  const Case cases[] = {
      {1, U'A', 3, 0},   // ESC[0;36m: cyan
      {2, U'B', 14, 1},  // ESC[1;33m ESC[44m: yellow on blue
      {3, U'C', 15, 0},  // ESC[1m on the default colours: white
      {4, U'D', 4, 7},   // ESC[0;31;47m: red on light grey
      {5, U'E', 7, 0},   // ESC[0m: the default, light grey on black
      {6, U'F', 8, 0},   // ESC[1;30m: dark grey
  };
  // The final "." is written after F, so once "ABCDEF." shows, every cell checked below has its
  // colours.
  Session s(Shell(
      "printf '\\033[0;36mA\\033[1;33m\\033[44mB\\033[0m\\033[1mC\\033[0;31;47mD\\033[0mE"
      "\\033[1;30mF\\033[0m.'"));
  s.Start();
  ASSERT_TRUE(s.WaitForText("ABCDEF."));
  for (const Case& c : cases) {
    Cell cell = s.screen().At(1, c.col);
    EXPECT_EQ(cell.ch, c.ch) << "column " << c.col;
    EXPECT_EQ(cell.fg, c.fg) << "column " << c.col;
    EXPECT_EQ(cell.bg, c.bg) << "column " << c.col;
  }
  // received() already holds these bytes because the text was decoded from them, so a zero
  // time-out checks without waiting; the bytes stay as sent, ESC[1;33m and ESC[44m still separate.
  EXPECT_TRUE(s.console().WaitForBytes("\x1b[0;36mA\x1b[1;33m\x1b[44mB", 0, Duration(0)));
}

TEST(HarnessScreen, DecodesTheCharsetTheTerminalIsSetTo) {
  struct Case {
    Charset charset;
    const char* printf_bytes;
    const char* row;
  };
  // The octal escapes are printf's: \311 is 0xC9 and \233 is 0x9B.
  const Case cases[] = {
      // Box drawing, accents and 0x9B, which an 8-bit terminal would take for CSI.
      {Charset::Cp437, "\\311\\315\\273\\202\\233\\260\\376x", "╔═╗é¢░■x"},
      {Charset::Utf8, "\\342\\225\\224\\342\\225\\220 \\303\\251x", "╔═ éx"},
      // The same UTF-8 bytes on a code page 437 terminal are three characters each.
      {Charset::Cp437, "\\342\\225\\224x", "Γòöx"},
  };
  for (const Case& c : cases) {
    Session s(Shell(std::string("printf '") + c.printf_bytes + "'", "", c.charset));
    s.Start();
    // WaitForExit decodes all leftover output first, so the whole row is in place.
    ASSERT_TRUE(s.WaitForExit());
    EXPECT_EQ(s.screen().Row(1), c.row) << c.printf_bytes;
  }
  Session s(Shell("printf '\\311\\315'"));
  s.Start();
  ASSERT_TRUE(s.WaitForText("╔═"));
  EXPECT_EQ(s.screen().At(1, 1).ch, U'╔');
  // received() keeps the raw code page 437 bytes, while the screen holds the decoded characters.
  EXPECT_EQ(s.console().received(), "\xC9\xCD");
}

TEST(HarnessScreen, TracksCursorAndFindsText) {
  // The sleep keeps the shell alive, so the wait ends on the hidden cursor rather than on exit;
  // the session's destructor kills it.
  Session s(Shell("printf '\\033[2J\\033[5;10Hxy\\033[?25l'; sleep 30"));
  s.Start();
  ASSERT_TRUE(s.WaitForScreen([](const Screen& sc) { return !sc.CursorVisible(); },
                              "the cursor to be hidden"));
  // "xy" fills columns 10 and 11, so the cursor stays after them in column 12.
  EXPECT_EQ(s.screen().Cursor(), (Position{5, 12}));
  EXPECT_EQ(s.screen().Find("xy"), (Position{5, 10}));
  // Columns 9 to 12 are a blank, x, y and the blank under the cursor.
  EXPECT_EQ(s.screen().Text(5, 9, 4), " xy ");
  EXPECT_FALSE(s.screen().Contains("yx"));
  // Columns 1 to 9 are blank and trailing blanks are cut.
  EXPECT_THAT(s.screen().Dump(), HasSubstr(" 5 |         xy\n"));
}

TEST(HarnessScreen, KeepsWhatAnAlternateScreenProgramDrewLast) {
  // With no alternate screen, ESC[?1049h and l switch nothing: ESC[2J clears "before" and
  // "closing" stays on the one screen.
  Session s(Shell("printf 'before\\033[?1049h\\033[2J\\033[3;1Hclosing\\033[?1049l'"));
  s.Start();
  ASSERT_TRUE(s.WaitForExit());
  EXPECT_EQ(s.screen().Row(3), "closing");
}

TEST(HarnessScreen, AnswersCursorPositionRequests) {
  // raw -echo keeps the reply from being echoed or held for a line; dd takes its six bytes and od
  // prints them in hex.
  Session s(Shell("stty raw -echo; printf '\\033[3;4H\\033[6n';"
                  "dd bs=1 count=6 2>/dev/null | od -An -tx1"));
  s.Start();
  ASSERT_TRUE(s.WaitForText("1b 5b 33 3b 34 52"));  // ESC [ 3 ; 4 R
}

TEST(HarnessKeys, SendsWhatTheTerminalTypeSends) {
  struct Case {
    const char* term;
    Key key;
    const char* hex;
  };
  const Case cases[] = {
      {"xterm-256color", Key::Up, "1b 4f 41"},
      {"xterm-256color", Key::F10, "1b 5b 32 31 7e"},
      {"xterm-256color", Key::Backspace, "7f"},
      {"ansi", Key::Up, "1b 5b 41"},
      {"ansi", Key::Backspace, "08"},
      {"ansi", Key::Enter, "0d"},
  };
  for (const Case& c : cases) {
    std::string hex = c.hex;
    // Each byte is two hex digits with a space between bytes, so "1b 5b 32 31 7e", 14 characters,
    // gives (14 + 1) / 3 = 5 bytes.
    std::string count = std::to_string((hex.size() + 1) / 3);
    Session s(Shell("stty raw -echo; echo ready; dd bs=1 count=" + count +
                        " 2>/dev/null | od -An -tx1",
                    "", Charset::Cp437, c.term));
    s.Start();
    ASSERT_TRUE(s.WaitForText("ready"));  // no cooked-mode editing of the key
    s.SendKey(c.key);
    // od prints the bytes as text on the console, found within one row.
    EXPECT_TRUE(s.WaitForText(hex)) << c.term;
  }
  EXPECT_EQ(KeyBytes(Key::F1, "ansi"), "");  // the type has none; SendKey fails the test
  EXPECT_EQ(Alt('k'), "\x1bk");
}

TEST(HarnessSession, ReportsHowTheProgramEnded) {
  struct Case {
    const char* script;
    int code;
    int signal;
  };
  const Case cases[] = {
      {"exit 3", 3, 0},
      {"kill -TERM $$", -1, SIGTERM},
  };
  for (const Case& c : cases) {
    Session s(Shell(c.script));
    s.Start();
    ASSERT_TRUE(s.WaitForExit()) << c.script;
    EXPECT_EQ(s.exit_code(), c.code) << c.script;
    EXPECT_EQ(s.exit_signal(), c.signal) << c.script;
  }
  Session errors(Shell("echo oops >&2"));
  errors.Start();
  ASSERT_TRUE(errors.WaitForExit());
  EXPECT_EQ(errors.errors(), "oops\n");

  // exec turns the shell into sleep, so Kill signals the very process the harness waits for.
  Session killed(Shell("exec sleep 30"));
  killed.Start();
  killed.Kill(SIGKILL);
  ASSERT_TRUE(killed.WaitForExit());
  EXPECT_EQ(killed.exit_signal(), SIGKILL);
  EXPECT_EQ(killed.State(), "killed by signal 9 (SIGKILL)");
}

TEST(HarnessSession, FailedWaitsShowTheScreen) {
  Session s(Shell("printf 'hello\\n'; read x"));
  s.Start();
  ASSERT_TRUE(s.WaitForText("hello"));
  // read x keeps the program running, so this wait ends by its time-out, and the message holds the
  // time-out, the screen dump and the state.
  testing::AssertionResult timed_out = s.WaitForText("absent", Duration(200));
  EXPECT_FALSE(timed_out);
  EXPECT_THAT(timed_out.message(), HasSubstr("timed out after 200 ms"));
  EXPECT_THAT(timed_out.message(), HasSubstr(" 1 |hello\n"));
  EXPECT_THAT(timed_out.message(), HasSubstr("running"));

  s.Send("\r");
  ASSERT_TRUE(s.WaitForExit());
  // Once the program has ended and its streams are drained, the wait fails at once, naming the end
  // and the exit status rather than a time-out.
  testing::AssertionResult ended = s.WaitForText("absent");
  EXPECT_FALSE(ended);
  EXPECT_THAT(ended.message(), HasSubstr("the program ended"));
  EXPECT_THAT(ended.message(), HasSubstr("exited with code 0"));

  // Start reports a failed exec as a non-fatal failure; the macro expects exactly that failure, so
  // this test still passes.
  EXPECT_NONFATAL_FAILURE(
      {
        Session missing({.program = "/nonexistent/quorrel-draw"});
        missing.Start();
      },
      "exec failed");
}

TEST(HarnessSession, WaitsForQuietWhileTheProgramWaitsForInput) {
  Session s(Shell("printf first; read x; printf second"));
  s.Start();
  // After "first" the shell blocks in read, so nothing arrives for the default 300 ms.
  ASSERT_TRUE(s.console().WaitForQuiet());
  EXPECT_TRUE(s.screen().Contains("first"));
  s.Send("\r");
  EXPECT_TRUE(s.WaitForText("second"));
}

TEST(HarnessSession, HangUpDropsTheControllingTerminal) {
  GameDir dir;
  // The kernel sends the session leader SIGHUP. The shell keeps reading
  // until it comes: a read may see the end of file before the signal lands.
  Session plain(Shell("trap 'echo hup > hup; exit 3' HUP; printf ready; while :; do read x; done", dir.path()));
  plain.Start();
  ASSERT_TRUE(plain.WaitForText("ready"));
  plain.HangUp();
  ASSERT_TRUE(plain.WaitForExit());
  EXPECT_EQ(plain.exit_code(), 3);
  EXPECT_EQ(dir.ReadFile("hup"), "hup\n");

  // With SIGHUP ignored the program reads end of file instead.
  Session ignoring(Shell("trap '' HUP; printf ready; read x; echo \"read $?\" > out; exit 4",
                         dir.path()));
  ignoring.Start();
  ASSERT_TRUE(ignoring.WaitForText("ready"));
  ignoring.HangUp();
  ASSERT_TRUE(ignoring.WaitForExit());
  EXPECT_EQ(ignoring.exit_code(), 4);
  // read returns 1 at end of file.
  EXPECT_EQ(dir.ReadFile("out"), "read 1\n");
}

TEST(HarnessLines, SecondPseudoTerminalByPath) {
  GameDir dir;
  Session s(Shell("printf '\\311 ready' > \"$DEV\"; IFS= read -r line < \"$DEV\";"
                  "printf '%s' \"$line\" > out; echo got; cat < \"$DEV\"; echo \"cat $?\" > rc",
                  dir.path(), Charset::Utf8));
  // AddPty defaults to code page 437, so \311 on this line decodes as ╔ while the console decodes
  // UTF-8.
  Terminal& caller = s.AddPty();
  ASSERT_THAT(caller.device(), HasSubstr("/dev/pts/"));
  // The device path is known only after AddPty, and options() can still change before Start.
  s.options().env.emplace_back("DEV", caller.device());
  s.Start();
  ASSERT_TRUE(caller.WaitForText("╔ ready"));
  EXPECT_FALSE(s.screen().Contains("ready"));
  // The device side is raw, so only "\n" ends the shell's line.
  caller.Send("typed\n");
  ASSERT_TRUE(s.WaitForText("got"));
  EXPECT_EQ(dir.ReadFile("out"), "typed");
  // Dropping the line ends the program's read of it.
  caller.HangUp();
  ASSERT_TRUE(s.WaitForExit());
  EXPECT_TRUE(caller.closed());
  // rc is written only after cat has ended, so its existence shows the hang-up ended the read.
  EXPECT_TRUE(dir.Exists("rc"));
}

TEST(HarnessLines, InheritedSocket) {
  GameDir dir;
  Session s(Shell("printf 'hi\\n' >&5; IFS= read -r line <&5; printf '%s' \"$line\" > out",
                  dir.path()));
  // The program gets its end of the socket as descriptor 5.
  Terminal& caller = s.AddSocket(5);
  s.Start();
  ASSERT_TRUE(caller.WaitForText("hi"));
  caller.Send("yo\r\n");
  ASSERT_TRUE(s.WaitForExit());
  // read splits only at "\n" and a socket has no line discipline, so the CR stays in the line.
  EXPECT_EQ(dir.ReadFile("out"), "yo\r");
}

TEST(HarnessSession, FakesTheDate) {
  // Without UTC the faked hour on the screen would shift.
  Options options = Shell("date '+%Y-%m-%d %H'");  // TZ is UTC
  options.faketime = "@2001-02-03 04:05:06";
  Session s(options);
  s.Start();
  ASSERT_TRUE(s.WaitForExit());
  EXPECT_EQ(s.screen().Row(1), "2001-02-03 04");
}

TEST(HarnessGameDir, HoldsTheShippedFilesAndWritesConfigurations) {
  std::string path;
  {
    GameDir dir;
    path = dir.path();
    for (const char* name : {"QUORR-DR.SLB", "QUORR-DR.HPS", "QUORR-DR.ANS", "QUORR-DR.ASC"}) {
      // A shipped file is copied only when it exists in the game directory, so each side is
      // compared with the source.
      EXPECT_EQ(dir.Exists(name), std::filesystem::exists(std::string(QD_GAME_DIR) + "/" + name))
          << name;
    }
    dir.WriteConfig({.port = "STDIO", .hands_per_day = "40"});
    std::string text = dir.ReadFile("QUORR-DR.CFG");
    // Each of the 14 lines ends in CR LF.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 14);
    EXPECT_THAT(text, testing::StartsWith("STDIO\r\nN\r\nHarness BBS\r\n"));
    std::vector<std::string> lines = dir.ReadLines("QUORR-DR.CFG");
    ASSERT_EQ(lines.size(), 14u);
    EXPECT_EQ(lines[5], "");
    EXPECT_EQ(lines[11], "40");
    dir.Remove("QUORR-DR.CFG");
    EXPECT_FALSE(dir.Exists("QUORR-DR.CFG"));
  }
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(HarnessText, CodePage437) {
  EXPECT_EQ(Cp437ToUnicode(0xC9), U'╔');
  EXPECT_EQ(Cp437ToUnicode(0x9B), U'¢');
  // Bytes 0 to 31 map to glyphs, so 0x18 is an arrow.
  EXPECT_EQ(Cp437ToUnicode(0x18), U'↑');
  EXPECT_EQ(Cp437ToUtf8("\xC9\xCD\xBB\r\n"), "╔═╗\r\n");
  // "€" is outside code page 437 and becomes "?".
  EXPECT_EQ(Utf8ToCp437("╔═╗ é↑€"), "\xC9\xCD\xBB \x82\x18?");
  // Every byte from 128 to 255 must survive the round trip, so the table never maps two bytes to
  // one character.
  for (int b = 128; b < 256; ++b) {
    std::string one(1, static_cast<char>(b));
    EXPECT_EQ(Utf8ToCp437(Cp437ToUtf8(one)), one) << b;
  }
  // ESC reads \e; the byte 0xC9 and CR read as \x with two capital hex digits.
  EXPECT_EQ(Printable("\x1b[0;36m\xC9\r"), "\\e[0;36m\\xC9\\x0D");
}

}  // namespace
}  // namespace qd::test
