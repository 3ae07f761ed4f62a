// A pseudo-terminal pair for line tests: the harness holds the master side
// (the caller's end), the line under test opens the device side.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <cstring>
#include <string>

namespace qd::test {

class PtyPair {
 public:
  PtyPair() {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    grantpt(master_);
    unlockpt(master_);
    device_ = ptsname(master_);
    // Kept open so the device's settings outlive the line under test.
    keep_ = open(device_.c_str(), O_RDWR | O_NOCTTY);
  }
  ~PtyPair() {
    CloseMaster();
    if (keep_ >= 0) close(keep_);
  }
  const std::string& device() const { return device_; }
  int master() const { return master_; }
  int keep() const { return keep_; }
  void CloseMaster() {
    if (master_ >= 0) close(master_);
    master_ = -1;
  }
  // What arrives at the caller's end within `ms` of quiet.
  std::string ReadMaster(int ms = 200) {
    std::string got;
    char buf[256];
    pollfd p{master_, POLLIN, 0};
    while (poll(&p, 1, ms) > 0 && (p.revents & POLLIN)) {
      ssize_t n = read(master_, buf, sizeof buf);
      if (n <= 0) break;
      got.append(buf, static_cast<std::size_t>(n));
    }
    return got;
  }

 private:
  int master_ = -1;
  int keep_ = -1;
  std::string device_;
};

inline bool SameSettings(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag && a.c_lflag == b.c_lflag &&
         std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0 && cfgetispeed(&a) == cfgetispeed(&b) &&
         cfgetospeed(&a) == cfgetospeed(&b);
}

// Waits up to `ms` for `fd` to become readable (or hung up).
inline void WaitReadable(int fd, int ms = 1000) {
  pollfd p{fd, POLLIN, 0};
  poll(&p, 1, ms);
}

}  // namespace qd::test
