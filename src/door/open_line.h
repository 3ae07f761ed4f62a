// Which line a caller's start-up opens, as the start-up and CHECK see it.
#pragma once

#include "door/config.h"
#include "door/drop_file.h"
#include "door/line/make_line.h"

namespace qd {

// The caller's line: the connection CONNECT= names, else a DOOR32.SYS
// handle, else the configured port. The port text is split already
// (SplitPortText).
LineChoice CallerLineChoice(const DoorConfig& config, const CallerInfo& caller);

// The caller is on standard input/output: the console stays off the
// terminal, which is the caller's.
bool CallerOnStandardIo(const DoorConfig& config);

// Every caller of the door entry is on the same kind of line, standard
// input/output or the connection CONNECT= makes: a drop file that calls
// the caller local (as BBS packages write for such doors) is not believed.
bool CallerNeverLocal(const DoorConfig& config);

}  // namespace qd
