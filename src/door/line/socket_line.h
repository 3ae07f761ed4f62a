// A network connection the BBS handed over as an inherited descriptor
// (DOOR32.SYS). On a telnet connection the telnet protocol is kept: the
// caller's keys are freed of commands and byte 255 is escaped on output.
#pragma once

#include "door/line/fd_line.h"
#include "door/line/telnet.h"

namespace qd {

class SocketLine : public FdLine {
 public:
  SocketLine(int fd, bool telnet);
  ~SocketLine() override { Close(); }

 protected:
  std::string Incoming(const std::string& bytes) override;
  std::string Outgoing(const std::string& bytes) override;

 private:
  bool telnet_;
  TelnetFilter filter_;
};

}  // namespace qd
