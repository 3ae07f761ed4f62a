// A serial device (or a pseudo-terminal standing in for one) used in raw
// mode at the speed the BBS set, given back with its settings as found and
// without hanging up.
#pragma once

#include <string>

#include "door/line/fd_line.h"
#include "door/line/raw_mode.h"

namespace qd {

class SerialLine : public FdLine {
 public:
  // Opens the device at `path`; error 57 when it cannot be opened.
  explicit SerialLine(const std::string& path);
  // The BBS's own descriptor of the device (DOOR32.SYS); it stays open.
  explicit SerialLine(int inherited_fd);
  ~SerialLine() override;

 protected:
  void Release(bool carrier_lost) override;

 private:
  int fd_;
  bool owned_;
  RawMode raw_;
};

}  // namespace qd
