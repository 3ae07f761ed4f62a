#include "door/line/serial_line.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "common/errors.h"

namespace qd {
namespace {

// O_NONBLOCK: the open would otherwise wait for the carrier on a modem
// line, and the line's reads and writes never wait anyway.
int OpenDevice(const std::string& path) {
  int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) throw RunTimeError(kDeviceIoError, "cannot open " + path + ": " + std::strerror(errno));
  return fd;
}

}  // namespace

SerialLine::SerialLine(const std::string& path) : SerialLine(OpenDevice(path)) { owned_ = true; }

SerialLine::SerialLine(int inherited_fd) : FdLine(inherited_fd, inherited_fd), fd_(inherited_fd), owned_(false) {
  raw_.Enter(fd_);
}

SerialLine::~SerialLine() { Close(); }

void SerialLine::Release(bool carrier_lost) {
  raw_.Restore(carrier_lost);
  if (owned_) close(fd_);
}

}  // namespace qd
