// The connection the BBS left on standard input and output (a pipe pair, a
// socket or a pseudo-terminal). A terminal there is often left in cooked
// mode with echo; it is switched to raw mode and given back at the end.
#pragma once

#include <string>

#include "door/line/fd_line.h"
#include "door/line/raw_mode.h"

namespace qd {

class StdioLine : public FdLine {
 public:
  StdioLine();
  // For tests: the same over another pair of descriptors.
  StdioLine(int in_fd, int out_fd);
  ~StdioLine() override;

 protected:
  void Release(bool carrier_lost) override { raw_.Restore(carrier_lost); }

 private:
  RawMode raw_;
};

// Standard input is a terminal, socket or pipe: something a caller can be on.
bool StandardInputIsConnection();

// Opens /dev/null on each of standard input, output and error that is not
// open, so that no descriptor the program opens later lands there (the
// signal pipe taken for the caller's line, a data file receiving what is
// meant for standard output). Run first thing in main; the descriptors
// found closed are remembered.
void GuardStandardDescriptors();
// Why standard input/output cannot be the caller's line: "standard input
// is not open" (or output) when it was closed at the start; empty when it
// was open.
std::string StandardIoProblem();

}  // namespace qd
