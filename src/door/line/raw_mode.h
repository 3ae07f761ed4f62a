// A terminal device (serial port or pseudo-terminal) switched to raw mode
// for the visit and given back exactly as it was found.
#pragma once

#include <termios.h>

namespace qd {

// The raw form of `found`: bytes pass unchanged both ways, nothing is
// echoed, no signal keys, reads return each byte as it arrives. The speed,
// character size, parity and flow control stay as the BBS set them; HUPCL
// is cleared so the door never drops DTR while it holds the device.
termios RawSettings(const termios& found);

class RawMode {
 public:
  RawMode() = default;
  ~RawMode() { Restore(false); }
  RawMode(const RawMode&) = delete;
  RawMode& operator=(const RawMode&) = delete;

  // Keeps the settings of `fd` and switches it to raw mode; false (and
  // nothing changed) when `fd` is no terminal.
  bool Enter(int fd);
  // Puts the kept settings back. `at_once` skips waiting for the output
  // to drain (the caller is gone and flow control may hold it for ever).
  void Restore(bool at_once);
  bool Active() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
  termios found_{};
};

}  // namespace qd
