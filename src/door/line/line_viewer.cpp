#include "door/line/line_viewer.h"

#include "door/ansi.h"
#include "door/line/cell_encoder.h"

namespace qd {
void EncodeForCaller(const ScreenChange& c, std::string* out) {
  // A change without a place of its own goes at the cursor.
  const auto position = [&] {
    if (c.row > 0) ansi::AppendPosition(out, c.row, c.col);
  };
  switch (c.kind) {
    case ScreenChange::kColours:
      ansi::AppendForeground(out, c.fg);
      ansi::AppendBackground(out, c.bg);
      return;
    case ScreenChange::kClear:
      // The clear takes the new background, so it goes after it.
      ansi::AppendBackground(out, c.bg);
      *out += ansi::ClearScreen();
      return;
    case ScreenChange::kPrint:
      position();
      if (c.move_right) *out += ansi::MoveRight(c.text);
      else *out += c.text;
      if (c.line_end) *out += "\r\n";
      return;
    case ScreenChange::kEraseLine:
      ansi::AppendPosition(out, c.row, c.col);
      *out += ansi::ClearToEndOfLine();
      return;
    case ScreenChange::kAnsiText: *out += c.text; return;
    case ScreenChange::kEcho:
      position();
      ansi::AppendForeground(out, c.fg);
      *out += c.text;
      return;
    case ScreenChange::kEraseBack:
      position();
      *out += ansi::EraseBack();
      return;
    case ScreenChange::kBlankRun:
      ansi::AppendPosition(out, c.row, c.col);
      ansi::AppendBackground(out, 0);
      *out += c.text;
      return;
  }
}

std::string EncodeForCaller(const ScreenChange& change) {
  std::string bytes;
  EncodeForCaller(change, &bytes);
  return bytes;
}

namespace {

enum class Direct { kNotDirect, kSendsNothing, kPut };

// Puts a colour change or a print on a settled `model` straight, as its
// bytes would put it; kNotDirect leaves the model unchanged.
Direct PutDirectly(const ScreenChange& c, TerminalModel* model) {
  if (!model->Settled()) return Direct::kNotDirect;
  if (c.kind == ScreenChange::kColours) return model->SetColours(c.fg, c.bg) ? Direct::kPut : Direct::kSendsNothing;
  if (c.kind != ScreenChange::kPrint || c.move_right || c.line_end) return Direct::kNotDirect;
  if (c.row <= 0 && c.text.empty()) return Direct::kSendsNothing;
  return model->PutGlyphs(c.row, c.col, c.text) ? Direct::kPut : Direct::kNotDirect;
}

}  // namespace

void LineViewer::Show(const ScreenChange& change, const Console&) {
  if (connected_line_() == nullptr) return;
  const Direct direct = PutDirectly(change, &want_);
  if (direct == Direct::kPut) flush_due_ = true;
  // Only the test harness's log needs the bytes of a change put straight.
  whole_.clear();
  if (direct == Direct::kNotDirect || log_) EncodeForCaller(change, &whole_);
  if (log_ && !whole_.empty()) log_->Whole(whole_);
  if (direct == Direct::kNotDirect && !whole_.empty()) Track(whole_, change.kind == ScreenChange::kAnsiText);
}

void LineViewer::Track(const std::string& bytes, bool as_is) {
  flush_due_ = true;
  if (!as_is && want_.Trackable() && want_.Follows(bytes)) {
    want_.Play(bytes);
    return;
  }
  // Sent as it is, after what is pending, on a terminal that shows what it
  // is to show and has the colours in force. Cells a clear is about to wipe
  // are sent too: the caller sees every screen that was drawn, even one
  // a key typed ahead passes before the next wait.
  if (want_.Trackable()) Catch(true);
  out_ += bytes;
  want_.Play(bytes);
  if (as_is) want_.Lose();
  shown_ = want_;
  want_.TakeChangedRows();
}

void LineViewer::Catch(bool colours) {
  // Rows the writer has not touched since the last flush show the same.
  EncodeChangedCells(shown_, want_, want_.TakeChangedRows(), &out_);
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
