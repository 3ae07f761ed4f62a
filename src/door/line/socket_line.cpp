/*
 * Passes bytes through a telnet filter in each direction when the line was built for telnet, and
 * unchanged otherwise.
 */
#include "door/line/socket_line.h"

namespace qd {

SocketLine::SocketLine(int fd, bool telnet) : FdLine(fd, fd), telnet_(telnet) {}

std::string SocketLine::Incoming(const std::string& bytes) {
  return telnet_ ? filter_.Incoming(bytes) : bytes;
}

std::string SocketLine::Outgoing(const std::string& bytes) {
  return telnet_ ? TelnetFilter::Outgoing(bytes) : bytes;
}

}  // namespace qd
