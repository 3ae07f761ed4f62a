// The caller's viewer: the encoder that turns the writer's changes into the
// code page 437 text and ANSI sequences an ANSI-BBS terminal understands,
// sent on the caller's line while a caller is connected.
#pragma once

#include <functional>
#include <string>

#include "door/console/viewer.h"
#include "door/line/line.h"

namespace qd {

// The bytes the caller is sent for `change` (empty when it sends nothing).
std::string EncodeForCaller(const ScreenChange& change);

class LineViewer : public Viewer {
 public:
  // `connected_line` gives the caller's line, or nothing while no caller
  // is connected.
  explicit LineViewer(std::function<Line*()> connected_line) : connected_line_(std::move(connected_line)) {}
  void Show(const ScreenChange& change, const Console& grid) override;
  // The line is flushed by the wait itself (ShowOutput).
  void Present(const Console&) override {}

 private:
  std::function<Line*()> connected_line_;
};

}  // namespace qd
