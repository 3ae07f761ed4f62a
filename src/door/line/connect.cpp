#include "door/line/connect.h"

#include <netdb.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "common/errors.h"

namespace qd {
namespace {

// A BBS that listens for its door answers at once; one that does not answer
// within this long is not there.
constexpr int kConnectSeconds = 10;

void SetSendTimeout(int fd, int seconds) {
  timeval tv{seconds, 0};
  setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
}

// One address tried: the connected descriptor, or -1 with errno set. On
// Linux the send time-out bounds the wait of connect() as well.
int TryAddress(const addrinfo& a) {
  const int fd = socket(a.ai_family, a.ai_socktype | SOCK_CLOEXEC, a.ai_protocol);
  if (fd < 0) return -1;
  SetSendTimeout(fd, kConnectSeconds);
  if (connect(fd, a.ai_addr, a.ai_addrlen) != 0) {
    const int err = errno == EINPROGRESS ? ETIMEDOUT : errno;
    close(fd);
    errno = err;
    return -1;
  }
  SetSendTimeout(fd, 0);
  return fd;
}

}  // namespace

bool SplitHostPort(const std::string& text, std::string* host, std::string* port) {
  const std::size_t colon = text.rfind(':');
  if (colon == std::string::npos) return false;
  *host = text.substr(0, colon);
  *port = text.substr(colon + 1);
  if (host->size() >= 2 && host->front() == '[' && host->back() == ']') {
    *host = host->substr(1, host->size() - 2);
  } else if (host->find(':') != std::string::npos) {
    return false;  // an IPv6 address goes in brackets
  }
  if (host->empty() || port->empty() || port->size() > 5 || port->find_first_not_of("0123456789") != std::string::npos)
    return false;
  const int number = std::stoi(*port);
  return number >= 1 && number <= 65535;
}

int ConnectTo(const std::string& host_port) {
  std::string host, port;
  if (!SplitHostPort(host_port, &host, &port)) throw RunTimeError(kDeviceIoError, "no HOST:PORT");
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_NUMERICSERV;
  addrinfo* found = nullptr;
  if (const int rc = getaddrinfo(host.c_str(), port.c_str(), &hints, &found); rc != 0)
    throw RunTimeError(kDeviceIoError, "cannot find " + host + ": " + gai_strerror(rc));
  int fd = -1;
  int err = ECONNREFUSED;
  for (const addrinfo* a = found; a != nullptr && fd < 0; a = a->ai_next) {
    fd = TryAddress(*a);
    if (fd < 0) err = errno;
  }
  freeaddrinfo(found);
  if (fd < 0) throw RunTimeError(kDeviceIoError, "cannot connect to " + host_port + ": " + std::strerror(err));
  return fd;
}

}  // namespace qd
