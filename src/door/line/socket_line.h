// A network connection: one the BBS handed over as an inherited descriptor
// (DOOR32.SYS), or one the door made itself (CONNECT=). The bytes pass as
// they are; a telnet connection is wrapped in a TelnetLine (telnet.h).
#pragma once

#include <unistd.h>

#include "door/line/fd_line.h"

namespace qd {

class SocketLine : public FdLine {
 public:
  // `owned`: the door made the connection, and closes it at the end; an
  // inherited one is the BBS's and stays open.
  explicit SocketLine(int fd, bool owned = false) : FdLine(fd, fd), fd_(fd), owned_(owned) {}
  ~SocketLine() override { Close(); }

 protected:
  void Release(bool) override {
    if (owned_) close(fd_);
  }

 private:
  int fd_;
  bool owned_;
};

}  // namespace qd
