#include "door/line/stdio_line.h"

#include <sys/stat.h>
#include <unistd.h>

namespace qd {

StdioLine::StdioLine() : StdioLine(STDIN_FILENO, STDOUT_FILENO) {}

StdioLine::StdioLine(int in_fd, int out_fd) : FdLine(in_fd, out_fd) { raw_.Enter(in_fd); }

StdioLine::~StdioLine() { Close(); }

bool StandardInputIsConnection() {
  struct stat st;
  if (fstat(STDIN_FILENO, &st) != 0) return false;
  return isatty(STDIN_FILENO) || S_ISSOCK(st.st_mode) || S_ISFIFO(st.st_mode);
}

}  // namespace qd
