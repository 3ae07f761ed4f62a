#include "door/line/raw_mode.h"

#include <unistd.h>

namespace qd {

termios RawSettings(const termios& found) {
  termios t = found;
  // IXON off: a caller's Ctrl-S is a key, not a stop of everything the door
  // sends (a stopped door would block in its send and watch no limits).
  t.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
  t.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  t.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHOE | ECHOK | ECHONL | ICANON | ISIG | IEXTEN);
  t.c_cflag &= ~static_cast<tcflag_t>(HUPCL);
  t.c_cflag |= CREAD;
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
  return t;
}

bool RawMode::Enter(int fd) {
  termios found;
  if (tcgetattr(fd, &found) != 0) return false;
  termios raw = RawSettings(found);
  if (tcsetattr(fd, TCSADRAIN, &raw) != 0) return false;
  fd_ = fd;
  found_ = found;
  return true;
}

void RawMode::Restore(bool at_once) {
  if (fd_ < 0) return;
  tcsetattr(fd_, at_once ? TCSANOW : TCSADRAIN, &found_);
  fd_ = -1;
}

}  // namespace qd
