// End-to-end harness: runs a real program (normally the game) under a
// pseudo-terminal in a scratch directory, types keys as a caller or sysop
// would, and decodes what it writes with libvterm, an emulator that shares no
// code with the game's own ANSI output.
//
// Usage:
//
//   #include "harness/harness.h"
//   using namespace qd::test;
//
//   TEST(LocalVisit, QuitsAtTheStartMenu) {
//     GameDir dir;                       // temporary copy of the shipped data files
//     dir.WriteConfig();                 // QUORR-DR.CFG with the Config defaults
//     Session game({.dir = dir.path(), .args = {"LOCAL"}});
//     game.Start();                      // 80x25 pty, TERM xterm-256color, UTF-8 screen
//     ASSERT_TRUE(game.WaitForText("Press Any Key"));
//     ASSERT_TRUE(game.WaitForQuiet());            // the screen is complete
//     EXPECT_EQ(game.screen().At(23, 26).fg, 14);  // yellow, a PC colour number
//     game.Send(" ");
//     ASSERT_TRUE(game.WaitForText("Back To The BBS"));
//     game.Send("4");
//     game.Send("y");
//     ASSERT_TRUE(game.WaitForExit());
//     EXPECT_EQ(game.exit_code(), 0);
//     EXPECT_THAT(dir.ReadFile("QUORR-DR.LOG"), testing::HasSubstr("Quit Before Playing"));
//   }
//
// A caller on the game's standard input/output (a stdio door), seeing code
// page 437 on an ANSI terminal:
//
//   dir.WriteConfig({.port = "STDIO"});
//   dir.WriteLines("DOOR.SYS", {...});
//   Session game({.dir = dir.path(), .term = "ansi", .charset = Charset::Cp437});
//
// A caller on a second line (a serial-like device, or a socket handle), the
// console being the sysop's:
//
//   Session game({.dir = dir.path()});
//   Terminal& caller = game.AddPty();                // CP437, TERM "ansi"
//   dir.WriteConfig({.port = caller.device()});      // "/dev/pts/N"
//   game.Start();
//   ASSERT_TRUE(caller.WaitForText("Press"));
//   caller.SendKey(Key::Up);                         // ESC [ A
//   EXPECT_EQ(caller.screen().At(1, 1).ch, U'╔');    // sent as byte 0xC9
//
// Keys: Send() writes bytes as typed; SendKey() sends what the terminal type
// sends for a named key (F1, arrows...); Alt('k') gives ESC k.
//
// Screens have no alternate screen (BBS terminals have none either): what an
// ncurses program drew last stays readable after it has ended, so a closing
// screen can be checked after WaitForExit, even one shown for a moment.
//
// A wait returns as soon as its condition holds, which may be in the middle of
// a redraw: before reading several places of a screen, wait for the last one
// drawn, or for WaitForQuiet() while the program waits for a key.
//
// Rows and columns count from 1, as the game's screens do. Every Wait* pumps
// all of the session's descriptors with poll() until its condition holds, the
// time-out passes, or nothing more can arrive; it returns a
// testing::AssertionResult whose failure message holds the screen dump, the
// last bytes received, the program's state and its standard error.
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qd::test {

using Duration = std::chrono::milliseconds;
// Waits end as soon as their condition holds; the default only bounds a failure.
inline constexpr Duration kWait{10000};

// ---- Paths -----------------------------------------------------------------

std::string GameProgram();                       // the built quorrel-draw
std::string SourcePath(std::string_view rel);    // a file of the source tree
std::string FakeTimeLibrary();                   // libfaketime.so.1, "" when missing
// ASAN_OPTIONS as the tests run with, plus leave to preload a library (a
// sanitized build refuses libfaketime otherwise).
std::string AsanOptionsAllowingPreload();
// LD_PRELOAD's value for libfaketime; a test failure when it is missing.
std::string FakeTimePreload();
// The variables that run a program on libfaketime's clock, FAKETIME set to
// `faketime` ("@2024-03-01 10:00:00", "+1d x60"): for a session's own
// environment, or for env to hand on to a program another one starts.
std::vector<std::pair<std::string, std::string>> FakeTimeEnvironment(const std::string& faketime);

// ---- The caller's two streams -------------------------------------------------

// Every session of the program writes the caller's stream as sent and every
// change encoded whole side by side into a file of its own (the
// environment variable QD_TEST_CALLER_STREAMS); when the session ends, both
// are replayed on two terminals and any flush whose screens differ fails
// the test. With QD_SCREENS_COMPARED_FILE set in the tests' environment,
// the number of screens compared is appended to that file.
std::string CallerStreamsFile();  // a fresh file any user may write
void CompareCallerStreams(const std::string& path);

// ---- Text ------------------------------------------------------------------

char32_t Cp437ToUnicode(unsigned char byte);     // 0-31 and 127 map to their glyphs
// Bytes 128-255 through the table; 0-127 unchanged, so line ends stay line ends.
std::string Cp437ToUtf8(std::string_view cp437);
// Characters outside code page 437 become "?".
std::string Utf8ToCp437(std::string_view utf8);
// Bytes made readable for messages: ESC as \e, other controls and bytes
// above 126 as \xNN.
std::string Printable(std::string_view bytes);

// ---- Scratch game directory --------------------------------------------------

// The 14 lines of QUORR-DR.CFG. Defaults suit a local game; the drop file is
// looked up in the working directory.
struct Config {
  std::string port = "0";                 // 1: port text (a device path, "STDIO", ...)
  std::string multi_node = "N";           // 2
  std::string bbs_name = "Harness BBS";   // 3
  std::string sysop_name = "Sam Sysop";   // 4
  std::string drop_file = "DOOR.SYS";     // 5
  std::string drop_dir{};                 // 6: directory of the drop file, ending in "/"
  std::string log = "LOG";                // 7
  std::string ascii_bulletin = "QDBULL.ASC";  // 8
  std::string ansi_bulletin = "QDBULL.ANS";   // 9
  std::string bbs_software = "Harness";   // 10
  std::string comment = "Built by the test harness";  // 11
  std::string hands_per_day = "10";       // 12
  std::string extra_days = "2";           // 13
  std::string play_ahead_day = "15";      // 14
  std::vector<std::string> Lines() const;
};

// A fresh temporary directory holding copies of the shipped data files
// (QUORR-DR.SLB, .HPS, .ANS, .ASC, those that exist). Removed by the
// destructor unless the environment variable QD_KEEP_SCRATCH is set.
class GameDir {
 public:
  GameDir();
  ~GameDir();
  GameDir(const GameDir&) = delete;
  GameDir& operator=(const GameDir&) = delete;

  const std::string& path() const { return path_; }
  std::string PathOf(std::string_view name) const;

  void WriteConfig(const Config& config = {}) const;  // QUORR-DR.CFG
  // Text file of lines each ended by CR LF (drop files, fixtures).
  void WriteLines(std::string_view name, const std::vector<std::string>& lines) const;
  void WriteFile(std::string_view name, std::string_view bytes) const;
  void CopyIn(const std::string& source, std::string_view name) const;
  // Contents of a file; a missing file is a test failure and reads "".
  std::string ReadFile(std::string_view name) const;
  // Lines without their CR LF (or LF) endings.
  std::vector<std::string> ReadLines(std::string_view name) const;
  bool Exists(std::string_view name) const;
  void Remove(std::string_view name) const;
  std::vector<std::string> Files() const;  // names, sorted

 private:
  std::string path_;
};

// ---- Decoded screen ----------------------------------------------------------

// How the bytes a terminal receives are read: code page 437 (a BBS caller's
// ANSI terminal) or UTF-8 (the sysop's console drawn by ncursesw).
enum class Charset { Cp437, Utf8 };

struct Position {
  int row = 0;
  int col = 0;
  bool operator==(const Position&) const = default;
};

// Colours are the 16 text-mode colour numbers in PC order (0 black, 1 blue,
// ... 14 yellow, 15 white). Bold lifts foregrounds 0-7 to 8-15, as ANSI-BBS
// terminals show "ESC[1;36m"; the terminal's default colours read 7 on 0; a
// colour outside the 16 (256-colour or RGB) reads -1.
struct Cell {
  char32_t ch = U' ';
  int fg = 7;
  int bg = 0;
  bool bold = false;
  bool blink = false;
  bool reverse = false;
};

// A terminal screen decoded by libvterm (80x25 unless told otherwise).
class Screen {
 public:
  explicit Screen(Charset charset, int rows = 25, int cols = 80);
  ~Screen();
  Screen(const Screen&) = delete;
  Screen& operator=(const Screen&) = delete;

  // Decodes received bytes. `reply` gets what the terminal answers to queries
  // such as the cursor position report ESC "[6n".
  void Feed(std::string_view bytes);
  // A terminal window made smaller or larger: what fits stays.
  void Resize(int rows, int cols);
  void SetReply(std::function<void(std::string_view)> reply);

  int rows() const { return rows_; }
  int cols() const { return cols_; }
  Cell At(int row, int col) const;
  std::string Row(int row) const;                         // UTF-8, trailing blanks cut
  std::string Text(int row, int col, int length) const;   // UTF-8, exactly `length` cells
  // Finds UTF-8 text within one row; the first match from the top left.
  std::optional<Position> Find(std::string_view utf8) const;
  bool Contains(std::string_view utf8) const { return Find(utf8).has_value(); }
  Position Cursor() const;
  bool CursorVisible() const { return cursor_visible_; }
  // The screen as numbered rows with the cursor position, for messages.
  std::string Dump() const;

 private:
  struct Vt;
  std::u32string RowCodes(int row) const;

  int rows_;
  int cols_;
  Charset charset_;
  std::unique_ptr<Vt> vt_;
  std::function<void(std::string_view)> reply_;
  bool cursor_visible_ = true;
};

// The first difference a caller would see between two terminals (a cell's
// character or background, a non-blank cell's foreground, blink, reverse,
// the cursor and whether it shows), or "" when they show the same.
std::string ScreenDifference(const Screen& a, const Screen& b);

// ---- Keys --------------------------------------------------------------------

enum class Key {
  Enter, Escape, Tab, Backspace,
  Up, Down, Left, Right, Home, End, PageUp, PageDown, Insert, Delete,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10,
};

// The bytes a terminal of type `term` sends for the key, from its terminfo
// entry (keypad-transmit mode, as ncurses sets it); "" when the entry has none.
// Enter is CR, Escape ESC, Tab HT whatever the type.
std::string KeyBytes(Key key, const std::string& term);
// Alt with a key, as terminals with "meta sends escape" send it.
inline std::string Alt(char c) { return std::string("\x1b") + c; }

// ---- Sessions ----------------------------------------------------------------

class Session;

// One connection the harness holds the far end of: the controlling
// pseudo-terminal, a second pseudo-terminal, or a socket. It keeps every byte
// received and a decoded screen.
class Terminal {
 public:
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;
  ~Terminal();

  const Screen& screen() const { return screen_; }
  const std::string& received() const { return received_; }  // raw bytes, in order
  const std::string& device() const { return device_; }      // pty path, else ""
  const std::string& term() const { return term_; }
  bool closed() const { return fd_ < 0 || eof_; }

  void Send(std::string_view bytes);
  void SendKey(Key key);

  testing::AssertionResult WaitForText(std::string_view utf8, Duration timeout = kWait);
  testing::AssertionResult WaitForScreen(const std::function<bool(const Screen&)>& done,
                                         std::string_view what, Duration timeout = kWait);
  // Raw bytes arriving at or after offset `from` of received().
  testing::AssertionResult WaitForBytes(std::string_view bytes, size_t from = 0,
                                        Duration timeout = kWait);
  // Until nothing has arrived for `quiet`, counted from the call or the last
  // arrival, whichever is later (the program waits for input).
  testing::AssertionResult WaitForQuiet(Duration quiet = Duration(300),
                                        Duration timeout = kWait);

  // Until `count` bytes wait in the program's input on a pseudo-terminal.
  // What Send() writes reaches the program's side through the kernel's work
  // queue, later on a loaded machine: a program held with SIGSTOP has every
  // key sent meanwhile waiting once this returns.
  testing::AssertionResult WaitForInputQueued(size_t count, Duration timeout = kWait);

  // Drops the connection: closes the harness's end (carrier loss; on the
  // controlling terminal the kernel sends the program SIGHUP).
  void HangUp();
  // The caller stops reading: from now on the session's waits leave what
  // arrives here in the kernel's buffers, and the program's writes find them
  // full. Keys can still be sent.
  void StopReading() { reading_ = false; }
  // The terminal stops answering queries (the cursor position report):
  // a terminal that knows none of them.
  void StopAnswering() { answering_ = false; }

  // Screen, last bytes and program state, for failure messages.
  std::string Describe() const;

 private:
  friend class Session;
  Terminal(Session* session, int fd, Charset charset, std::string term);
  void Receive();        // reads what is waiting; notes the end of the stream
  void ReleaseDevice();  // closes keep_fd_

  Session* session_;
  int fd_;
  // The harness's own copy of a pseudo-terminal's device side: while the
  // program has not opened it yet, the harness's end must not read EOF.
  int keep_fd_ = -1;
  bool is_socket_ = false;
  bool listening_ = false;  // fd_ listens until the program connects
  bool eof_ = false;
  bool reading_ = true;
  bool answering_ = true;
  std::chrono::steady_clock::time_point last_arrival_;
  std::string device_;
  std::string term_;
  std::string received_;
  Screen screen_;
};

struct Options {
  std::string dir{};                        // working directory
  std::vector<std::string> args{};          // command-line words after the program
  std::string program = GameProgram();
  std::string term = "xterm-256color";      // TERM, and the key encoding of the console
  Charset charset = Charset::Utf8;          // how the console decodes what it receives
  // FAKETIME value for libfaketime ("@2024-03-01 10:00:00" starts the clock
  // there; "@2024-03-01 10:00:00 x60" runs it, the monotonic clock too, 60
  // times as fast); empty: the real clock. TZ is UTC unless env says
  // otherwise.
  std::string faketime{};
  // Instead of `faketime`: a file holding the FAKETIME value, read again at
  // every clock reading, so that rewriting it steps the program's time of
  // day (a "+N" or "-N" offset in seconds from the real time); the
  // monotonic clock keeps running in real time, as a real step leaves it.
  std::string faketime_file{};
  // Variables added to (or replacing in) the small base environment: PATH,
  // HOME (the working directory), LANG C.UTF-8, TZ UTC, TERM.
  std::vector<std::pair<std::string, std::string>> env{};
  // Extra descriptors the program inherits: {descriptor here, number there (3+)}.
  std::vector<std::pair<int, int>> fds{};
  bool stderr_to_terminal = false;          // else captured, see errors()
  int rows = 25;                            // the console's size
  int cols = 80;
};

// Another local user, for what someone else on the host can do to the
// game: `command` run in `dir` as nobody (user and group 65534, no other
// groups) through setpriv. Needs root.
Options AsNobody(const std::string& dir, std::vector<std::string> command);

// One run of a program with the console pseudo-terminal (80x25) as its
// controlling terminal, standard input and standard output.
class Session {
 public:
  explicit Session(Options options);
  ~Session();  // kills what is still running (SIGKILL to its process group)
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // Before Start: a second pseudo-terminal whose device() the program may
  // open by path; with child_fd >= 3 it also inherits the device at that
  // number. The device side starts in raw mode.
  Terminal& AddPty(Charset charset = Charset::Cp437, std::string term = "ansi",
                   int child_fd = -1);
  // Before Start: a connected stream socket; the program inherits its end at child_fd.
  Terminal& AddSocket(int child_fd, Charset charset = Charset::Cp437,
                      std::string term = "ansi");
  // Before Start: a TCP socket listening on 127.0.0.1, as a BBS listens for
  // its door to connect; `*port` gets its port. The first connection is
  // taken as it comes (in any wait) and is then the terminal's.
  Terminal& AddListener(int* port, Charset charset = Charset::Cp437, std::string term = "ansi");
  void Start();
  // May still be changed before Start (say, an environment variable naming
  // an AddPty device).
  Options& options() { return options_; }

  Terminal& console() { return *terminals_.front(); }
  pid_t pid() const { return pid_; }

  // The console's operations.
  const Screen& screen() const { return terminals_.front()->screen(); }
  void Send(std::string_view bytes) { console().Send(bytes); }
  void SendKey(Key key) { console().SendKey(key); }
  testing::AssertionResult WaitForText(std::string_view utf8, Duration timeout = kWait) {
    return console().WaitForText(utf8, timeout);
  }
  testing::AssertionResult WaitForScreen(const std::function<bool(const Screen&)>& done,
                                         std::string_view what, Duration timeout = kWait) {
    return console().WaitForScreen(done, what, timeout);
  }
  testing::AssertionResult WaitForQuiet(Duration quiet = Duration(300), Duration timeout = kWait) {
    return console().WaitForQuiet(quiet, timeout);
  }
  void HangUp() { console().HangUp(); }
  // The sysop resizes the console's window: the pseudo-terminal takes the
  // new size and the program gets SIGWINCH, as from a terminal emulator.
  void Resize(int rows, int cols);

  // Until the program has ended; output it left behind is decoded first.
  testing::AssertionResult WaitForExit(Duration timeout = kWait);
  bool running() const { return pid_ > 0 && !status_.has_value(); }
  int exit_code() const;    // its exit status; -1 while running or after a signal
  int exit_signal() const;  // the signal that ended it; 0 when none
  void Kill(int signal);    // to the program itself
  const std::string& errors() const { return errors_; }  // captured standard error
  std::string State() const;  // "running", "exited with code 3", "killed by signal 9"

 private:
  friend class Terminal;
  enum class Pumped { kEvent, kDeadline, kFinished };
  testing::AssertionResult WaitUntil(const std::function<bool()>& done, std::string_view what,
                                     Duration timeout, const Terminal& shown);
  // Waits in poll() for output, standard error or the program's end and
  // handles what arrived. kFinished: the program has ended and every stream
  // is drained, so nothing more can happen.
  Pumped Pump(std::chrono::steady_clock::time_point deadline);
  void Reap(bool wait);
  Terminal& AddTerminal(int fd, Charset charset, std::string term);

  Options options_;
  std::vector<std::unique_ptr<Terminal>> terminals_;
  std::vector<std::pair<int, int>> passed_;  // {descriptor here, number in the program}
  std::vector<int> close_after_start_;       // the program's ends of sockets
  pid_t pid_ = -1;
  int pidfd_ = -1;
  int stderr_fd_ = -1;
  std::optional<int> status_;  // waitpid status
  std::string errors_;
  std::string caller_streams_;  // the file of the caller's two streams
};

}  // namespace qd::test
