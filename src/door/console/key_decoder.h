// The caller's keys: the bytes a caller's terminal sends, decoded into the
// keys the sysop's keyboard gives (keyboard.h). Terminals send cursor
// and function keys as escape sequences (ESC "[A", ESC "OA", ESC "[5~"
// ...); each known sequence becomes one key, an unknown one is dropped
// whole, so none of its bytes reaches the game as a letter. An ESC that may
// start a sequence is held until the next byte comes, or until the wait for
// it ends (EndWait): then it is the Esc key. A terminal's answer to a
// cursor-position request (ESC "[" row ";" column "R") is no key either: it
// is kept apart as a report for the one who asked.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "door/console/key.h"

namespace qd {

// Where the terminal said its cursor is (rows and columns from 1).
struct CursorReport {
  int row = 0;
  int col = 0;
  friend bool operator==(const CursorReport&, const CursorReport&) = default;
};

class KeyDecoder {
 public:
  // Takes one byte from the caller.
  void Add(unsigned char byte);
  // The oldest whole key, or no key when none is complete.
  Key Next();
  // Bytes of a sequence are held, waiting for the rest.
  bool Holding() const { return state_ != State::kText; }
  // Nothing more came in time: a held ESC alone is the Esc key, an
  // unfinished sequence is dropped.
  void EndWait();
  // The oldest cursor-position report not taken yet, or nothing. Only the
  // first few reports are kept: nobody asks for more at a time.
  std::optional<CursorReport> NextReport();
  // Forgets the reports not taken (answers to an earlier request).
  void ForgetReports() { reports_.clear(); }

 private:
  enum class State { kText, kEscape, kCsi, kSs3 };
  void Finish();                  // a whole sequence: its key, if it has one
  void Drop(unsigned char byte);  // a broken sequence: dropped, `byte` read again

  State state_ = State::kText;
  std::string held_;
  bool too_long_ = false;
  std::deque<Key> keys_;
  std::deque<CursorReport> reports_;
};

// The key a whole escape sequence stands for; no key for none.
Key KeyOfSequence(std::string_view sequence);
// The cursor position a whole sequence reports (ESC "[" row ";" column
// "R", both numbers from 1); nothing for any other sequence.
std::optional<CursorReport> ReportOfSequence(std::string_view sequence);

// The digit of the numeric keypad on the same key as a navigation key (Up
// is 8, Page Up 9, Insert 0 ...), as the menus and the table take those
// keys; no key for any other key.
Key KeypadDigit(Key key);

}  // namespace qd
