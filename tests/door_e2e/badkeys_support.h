// A remote caller's visit set up for the bad-key tests, and the bad keys.
#pragma once

#include <string>
#include <vector>

#include "harness/harness.h"
#include "records/player_record.h"

namespace qd::test {

// The game directory of a caller on standard input/output on 15 March
// 2024: port STDIO, one hand a day, two extra days, a DOOR.SYS for "Joe
// Caller" with emulation `emulation` ("GR" colour, "NG" none), a title file
// showing "REMOTE TITLE", a champion file of the month and 14 other players
// (so the score card has a second page). Returns the other players' records
// as stored.
std::string PrepareBadKeysDoor(const GameDir& dir, const std::string& emulation);

// The caller's terminal (ANSI, code page 437) with the clock from 10:20 on
// the visit's day.
Options BadKeysOptions(const GameDir& dir);

// Keys no prompt should act on, in the order sent: every control character
// but CR (the Enter of every prompt), DEL, escape sequences of keys and of
// terminal queries, every byte above 127, and a 10,000-byte burst of them
// all. Bytes in `prompt_keys` (letters in either case) are left out, and
// so are the cursor keys whose keypad digit is among them; the other
// control sequences are sent whole.
std::vector<std::string> BadKeys(const std::string& prompt_keys);

// Every whole record of QUORR-DR.DAT.
std::vector<PlayerRecord> ReadPlayerFile(const GameDir& dir);

}  // namespace qd::test
