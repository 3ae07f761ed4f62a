#include "door/line/line_viewer.h"

#include "door/ansi.h"
#include "door/line/cell_encoder.h"

namespace qd {
namespace {

std::string PositionFor(const ScreenChange& c) { return c.row > 0 ? ansi::Position(c.row, c.col) : ""; }
std::string BackgroundFor(const ScreenChange& c) { return c.bg >= 0 && c.bg <= 7 ? ansi::Background(c.bg) : ""; }

}  // namespace

std::string EncodeForCaller(const ScreenChange& c) {
  switch (c.kind) {
    case ScreenChange::kColours: return (c.fg >= 0 ? ansi::Foreground(c.fg) : "") + BackgroundFor(c);
    // The clear takes the new background, so it goes after it.
    case ScreenChange::kClear: return BackgroundFor(c) + ansi::ClearScreen();
    case ScreenChange::kPrint:
      return PositionFor(c) + (c.move_right ? ansi::MoveRight(c.text) : c.text) + (c.line_end ? "\r\n" : "");
    case ScreenChange::kEraseLine: return ansi::Position(c.row, c.col) + ansi::ClearToEndOfLine();
    case ScreenChange::kAnsiText: return c.text;
    case ScreenChange::kEcho: return PositionFor(c) + (c.fg >= 0 ? ansi::Foreground(c.fg) : "") + c.text;
    case ScreenChange::kEraseBack: return PositionFor(c) + ansi::EraseBack();
    case ScreenChange::kBlankRun: return ansi::Position(c.row, c.col) + ansi::Background(0) + c.text;
  }
  return "";
}

void LineViewer::Show(const ScreenChange& change, const Console&) {
  if (connected_line_() == nullptr) return;
  const std::string bytes = EncodeForCaller(change);
  if (bytes.empty()) return;
  if (log_) log_->Whole(bytes);
  Track(bytes, change.kind == ScreenChange::kAnsiText);
}

void LineViewer::Track(const std::string& bytes, bool as_is) {
  flush_due_ = true;
  TerminalModel next = want_;
  const bool exact = next.Play(bytes);
  if (!as_is && exact && want_.Trackable() && next.Trackable()) {
    want_ = std::move(next);
    return;
  }
  // Sent as it is, after what is pending, on a terminal that shows what it
  // is to show and has the colours in force. Cells a clear is about to wipe
  // are sent too: the caller sees every screen that was drawn, even one
  // a key typed ahead passes before the next wait.
  if (want_.Trackable()) Catch(true);
  out_ += bytes;
  want_ = std::move(next);
  if (as_is) want_.Lose();
  shown_ = want_;
}

void LineViewer::Catch(bool colours) {
  EncodeChangedCells(shown_, want_, &out_);
  EncodeCursor(shown_, want_, colours, &out_);
}

void LineViewer::Send(Line* line) {
  if (out_.empty()) return;
  if (log_) log_->Sent(out_);
  line->Send(out_);
  out_.clear();
}

void LineViewer::Present(const Console&) {
  Line* line = connected_line_();
  if (line == nullptr) {
    out_.clear();
    flush_due_ = false;
    return;
  }
  if (!flush_due_) return;
  if (want_.Trackable()) Catch(false);
  Send(line);
  if (log_) log_->Flushed();
  flush_due_ = false;
}

void LineViewer::Finish() {
  Line* line = connected_line_();
  if (line == nullptr) return;
  if (want_.Trackable()) Catch(true);
  Send(line);
  if (log_ && flush_due_) log_->Flushed();
  flush_due_ = false;
}

void LineViewer::SendAsIs(const std::string& bytes) {
  Line* line = connected_line_();
  if (line == nullptr) return;
  if (log_) log_->Whole(bytes);
  Track(bytes, true);
  Send(line);
}

void LineViewer::Repaint() {
  if (!want_.Trackable()) return;
  shown_.Forget();
  flush_due_ = true;
}

}  // namespace qd
