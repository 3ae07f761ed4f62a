// The platform objects the game runs against, installed once at start-up
// (real ones in main, fakes in tests). Game code reaches the console, the
// sysop's keyboard, the caller's line and the clock only through these.
#pragma once

#include <poll.h>

#include <string>
#include <vector>

#include "door/clock.h"
#include "door/console/console.h"
#include "door/console/key.h"
#include "door/console/keyboard.h"
#include "door/line/line.h"

namespace qd {

struct Platform {
  Console* console = nullptr;
  Keyboard* keyboard = nullptr;
  Line* line = nullptr;
  Clock* clock = nullptr;
};

Platform& ThePlatform();
inline Console& TheConsole() { return *ThePlatform().console; }
inline Clock& TheClock() { return *ThePlatform().clock; }
inline Line& TheLine() { return *ThePlatform().line; }
inline Keyboard& TheKeyboard() { return *ThePlatform().keyboard; }

// Shows the console on the process's terminal and reads the sysop's keys
// from it, when standard input and output are a terminal. Returns whether
// it did; otherwise the console stays headless.
bool AttachSysopTerminal();
// The sysop's terminal shows fewer than 8 colours (false when none is attached).
bool SysopTerminalMonochrome();
// Gives the terminal back (at the end of the program).
void DetachSysopTerminal();

// A line for the sysop on standard error, where BBS packages log what a door
// says. While the console is drawn on the terminal the line is held back,
// and it follows when the terminal is given back.
void WriteStandardError(const std::string& line);
// Text straight to standard output, bypassing the console: for a caller on
// standard input/output before the door has opened that line.
void WriteStandardOutput(const std::string& text);
// Standard output and standard error are one file (a sysop's terminal).
bool StandardOutputIsStandardError();
// Standard error is the file open on descriptor `fd`, or the file at
// `path`: the same terminal, socket or device.
bool StandardErrorIs(int fd);
bool StandardErrorIsPath(const std::string& path);
// A line for the sysop in the system log (syslog, ident "quorrel-draw",
// so "journalctl -t quorrel-draw" shows it).
void WriteSystemLog(const std::string& line);

// Writes the text rows of the console (up to the last non-blank one) to
// standard output as UTF-8 lines: what a run without a screen leaves
// behind for the sysop (the league run from a scheduler).
void PrintConsoleTranscript();

// Brings every view up to date before a wait: the caller's queued bytes go
// out on the line and the viewers that draw the grid draw it.
void ShowOutput();

// Something beside the keyboard and the line that the waits watch: the
// node's watch socket and its watchers, which the watch installs for the
// length of a visit. Every wait also polls its descriptors and hands it
// what they brought; its keys come as keys of the sysop's keyboard.
class WaitSource {
 public:
  virtual ~WaitSource() = default;
  virtual void AddPollFds(std::vector<pollfd>* fds) = 0;
  // Acts on what the wait found ready; never waits.
  virtual void Service(const std::vector<pollfd>& ready) = 0;
  // Seconds until the source must be served without anything arriving.
  virtual double SecondsToDeadline() = 0;
  // Its next key, as the sysop's keyboard gives keys; none when none waits.
  virtual Key TakeKey() = 0;
};
// Installs the wait source (nullptr: none).
void SetWaitSource(WaitSource* source);
// The wait source's next key (none when there is no source, or no key waits).
Key TakeWaitSourceKey();

// Shows the output, then sleeps until a key or a received byte may be
// waiting, the line has room for output the caller has not taken yet, a
// signal that ends the door arrives, or `max_seconds` have passed (a fake
// clock just moves on). Nothing spins, and nothing wakes the wait but
// these: each wait passes its own next deadline.
void WaitForInput(double max_seconds);
// The same for bytes from the caller's line only: the sysop's keys wait,
// unread, for the next wait for keys (a key left there would otherwise wake
// every pass at once).
void WaitForCallerBytes(double max_seconds);
// The same without looking at keys (a pause that no key ends): the output
// keeps going out while the caller takes it.
void WaitForOutputRoom(double max_seconds);

}  // namespace qd
