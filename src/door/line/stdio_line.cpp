#include "door/line/stdio_line.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qd {
namespace {

// Standard input and output as the program found them: closed or open.
bool g_input_closed = false;
bool g_output_closed = false;

bool Closed(int fd) { return fcntl(fd, F_GETFD) == -1; }

}  // namespace

StdioLine::StdioLine() : StdioLine(STDIN_FILENO, STDOUT_FILENO) {}

StdioLine::StdioLine(int in_fd, int out_fd) : FdLine(in_fd, out_fd) { raw_.Enter(in_fd); }

StdioLine::~StdioLine() { Close(); }

bool StandardInputIsConnection() {
  struct stat st;
  if (fstat(STDIN_FILENO, &st) != 0) return false;
  return isatty(STDIN_FILENO) || S_ISSOCK(st.st_mode) || S_ISFIFO(st.st_mode);
}

void GuardStandardDescriptors() {
  g_input_closed = Closed(STDIN_FILENO);
  g_output_closed = Closed(STDOUT_FILENO);
  // The lowest free descriptor is taken: each open fills the next closed
  // one of the three, and stops once /dev/null lands above them.
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (!Closed(fd)) continue;
    const int opened = open("/dev/null", O_RDWR);
    if (opened > STDERR_FILENO) close(opened);
    if (opened < 0 || opened > STDERR_FILENO) break;
  }
}

std::string StandardIoProblem() {
  if (g_input_closed) return "standard input is not open";
  if (g_output_closed) return "standard output is not open";
  return "";
}

}  // namespace qd
