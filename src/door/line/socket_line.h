// A network connection the BBS handed over as an inherited descriptor
// (DOOR32.SYS). The bytes pass as they are; a telnet connection is wrapped
// in a TelnetLine (telnet.h).
#pragma once

#include "door/line/fd_line.h"

namespace qd {

class SocketLine : public FdLine {
 public:
  explicit SocketLine(int fd) : FdLine(fd, fd) {}
  ~SocketLine() override { Close(); }
};

}  // namespace qd
