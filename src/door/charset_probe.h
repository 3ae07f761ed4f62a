// The caller's character set for the visit. With CHARSET=AUTO the door asks
// the caller's terminal, once the line is open and before the welcome
// screen, whether it decodes UTF-8: from column 1 it asks the cursor's
// position, prints one character that is two bytes in UTF-8, and asks
// again. A UTF-8 terminal has moved one column, a code page 437 terminal
// two (it shows each byte as a glyph). A terminal that does not answer in
// time is served in code page 437. What the probe printed is blanked and
// the cursor put back where it was; the answers never reach the game as
// keys, and keys the caller typed meanwhile stay for the game.
#pragma once

#include <string>
#include <vector>

#include "door/console/key_decoder.h"
#include "door/line/charset.h"

namespace qd {

// How long the probe waits for the terminal's two answers, in all: a
// telnet or modem round trip takes a fraction of it, and a terminal that
// answers ends the wait at once.
inline constexpr double kCharsetProbeSeconds = 0.8;

// The bytes the probe sends.
std::string CharsetProbeRequest();

// The set the terminal's answers to the probe show: UTF-8 when the first
// two reports are on one row and the second is one column right of the
// first; code page 437 for anything else (fewer than two answers, two
// columns or more, no move at all).
Charset CharsetOfAnswers(const std::vector<CursorReport>& reports);

// The start-up's step after the line has opened: the set the caller is
// served in for the visit (TheLineControlState().charset): the one the command
// line names, or with CHARSET=AUTO the one the probe finds, the line made
// to speak UTF-8 when it finds that.
void SettleCallerCharset();

}  // namespace qd
