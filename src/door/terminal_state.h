// What the screen writer (terminal.h) keeps between its operations: whether
// a caller is on the line, the display modes, the colours, the last key and
// the hot-key mode. Apart from the writer, so that the line's control
// (line_control.h), which the writer asks before any output goes to the
// caller, can see whether a caller is connected.
#pragma once

#include <cstdint>
#include <string>

#include "common/colours.h"
#include "door/console/key.h"

namespace qd {

struct WriterState {
  bool local_only = false;          // nothing is sent to the line
  std::int16_t display_mode = kUnknownDisplay;        // or kColourDisplay, kMonoDisplay
  std::int16_t local_display_kind = kColourDisplay;  // kMonoDisplay: a monochrome console
  std::int16_t foreground = 7;
  std::int16_t background = 0;
  Key last_key;                     // the newest key a wait or a hot-key screen took
  bool hot_key_mode = false;
  std::string hot_keys;             // the characters that stop a screen in hot-key mode
};

WriterState& TheWriterState();  // the run's (run_state.h)

}  // namespace qd
