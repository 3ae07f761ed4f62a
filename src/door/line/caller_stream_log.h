// The caller's two streams written side by side to a file, for the test
// harness that replays both on two terminals and compares what they show
// at every flush (tests/harness/session.cpp). The harness asks for it with
// the environment variable QD_TEST_CALLER_STREAMS, naming a file it has
// made; no BBS sets it, and without it (or the file) nothing is written.
//
// The file is a run of chunks, one written (appended) at each flush, so
// that the chunks of two processes never mix:
//
//   pid     4 bytes  the process that wrote the chunk, little-endian
//   length  4 bytes  the length of the records that follow, little-endian
//   records          each a kind byte, a 4-byte little-endian length and
//                    that many bytes: 'W' a change encoded whole, 'N' what
//                    the caller was sent; the chunk ends at a flush
//
// A process's first chunk starts with an 'S' record (no bytes): a new run,
// whose caller's terminal starts blank.
#pragma once

#include <memory>
#include <string>

#include "door/line/line_viewer.h"

namespace qd {

inline constexpr char kCallerStreamsVariable[] = "QD_TEST_CALLER_STREAMS";
inline constexpr char kStreamStart = 'S';
inline constexpr char kStreamWhole = 'W';
inline constexpr char kStreamSent = 'N';

// The log the environment asks for, or nothing.
std::unique_ptr<CallerStreamLog> OpenCallerStreamLogFromEnvironment();

}  // namespace qd
