// The caller's viewer: the encoder that turns the writer's changes into the
// code page 437 text and ANSI sequences an ANSI-BBS terminal understands,
// sent on the caller's line while a caller is connected.
//
// Each change goes on a model of the caller's terminal (terminal_model.h)
// as it happens: what the caller is to see. Prints and colour changes are
// put on it straight; the rest is encoded whole (EncodeForCaller) and its
// bytes are played on it. When the output must reach the caller (before
// every wait, and before anything else goes to the line) the viewer sends,
// in one piece, only the cells that differ from what the caller's terminal
// shows, with the cheapest moves and colour changes (cell_encoder.h). What
// the model cannot follow goes out as it was encoded, after what was
// pending: a clear (the cells after it are then sent against a blank
// screen), a bell, text that holds sequences of its own (the title file),
// bytes whose effect differs between terminals. After text of its own
// sequences the viewer trusts nothing of the screen until the next clear.
#pragma once

#include <functional>
#include <string>

#include "door/console/viewer.h"
#include "door/line/line.h"
#include "door/line/terminal_model.h"

namespace qd {

// The bytes the caller is sent for `change` when it is encoded whole
// (empty when it sends nothing), appended to `out` or returned.
void EncodeForCaller(const ScreenChange& change, std::string* out);
std::string EncodeForCaller(const ScreenChange& change);

// Both of the caller's streams side by side, for the test harness that
// proves they show the same (never set by a BBS): every change encoded
// whole, and what the caller was sent instead, with the flushes between.
class CallerStreamLog {
 public:
  virtual ~CallerStreamLog() = default;
  virtual void Whole(const std::string& bytes) = 0;
  virtual void Sent(const std::string& bytes) = 0;
  // The caller's terminal shows what both streams have brought so far.
  virtual void Flushed() = 0;
};

class LineViewer : public Viewer {
 public:
  // `connected_line` gives the caller's line, or nothing while no caller
  // is connected.
  explicit LineViewer(std::function<Line*()> connected_line) : connected_line_(std::move(connected_line)) {}
  void Show(const ScreenChange& change, const Console& grid) override;
  // Sends what changed on the caller's screen, the cursor put where it is
  // to be, in one send to the line (the wait then flushes the line).
  void Present(const Console& grid) override;
  // The same before the line closes, with the colours in force too.
  void Finish();
  // Bytes for the caller's terminal alone (the character-set probe, a
  // failure's notice), sent at once after what was pending; the screen is
  // not trusted after them until the next clear.
  void SendAsIs(const std::string& bytes);
  // The caller's terminal may have lost track of its screen: the next
  // flush sends everything the caller is to see.
  void Repaint();
  void SetStreamLog(CallerStreamLog* log) { log_ = log; }

 private:
  // Follows the whole encoding of one change; `as_is` sends it unchanged.
  void Track(const std::string& bytes, bool as_is);
  // Brings what the caller is sent up to what it is to see: the cells, the
  // cursor, and with `colours` the colours in force.
  void Catch(bool colours);
  void Send(Line* line);

  std::function<Line*()> connected_line_;
  TerminalModel want_;   // what the caller is to see
  TerminalModel shown_;  // what the caller has been sent
  std::string out_;      // encoded, not yet handed to the line
  std::string whole_;    // the change being shown, encoded whole (kept for its buffer)
  bool flush_due_ = false;
  CallerStreamLog* log_ = nullptr;
};

// The run's caller's viewer (run_state.h).
LineViewer& TheLineViewer();

}  // namespace qd
