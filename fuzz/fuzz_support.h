// What every fuzz target shares: a private scratch directory for the files
// the game reads, a stand-in screen library, and the line between the
// game's own ways of ending (run-time errors, the end of the program) and
// faults (anything else escaping, a sanitizer report, a broken invariant).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/errors.h"
#include "door/visit_end.h"

namespace qd::fuzz {

// The fuzzer's bytes as text.
inline std::string Bytes(const std::uint8_t* data, std::size_t size) {
  return std::string(reinterpret_cast<const char*>(data), size);
}

// Makes a scratch directory (once per process, removed at exit), makes it
// the working directory, and empties it: every input starts from no files.
void FreshScratchDir();
void WriteFile(const std::string& name, std::string_view bytes);
std::string ReadFile(const std::string& name);  // "" when missing

// A screen library with numbers 1 to 64, each a short text with colour,
// position and macro codes, so that every screen the game shows exists.
std::string StandInLibrary();
// Writes StandInLibrary() as QUORR-DR.SLB in the working directory.
void WriteStandInLibrary();

// Stops the run with a message when `ok` is false: a broken invariant is a
// finding like a crash.
void Check(bool ok, const char* what);

// Runs `fn` as a step of a visit (RunUntilVisitEnds); a RunTimeError (the
// game's report of bad data) or ProgramExit (the game ended the visit) ends
// it as the game would. Anything else escapes and is a finding.
template <typename Fn>
void Contained(Fn&& fn) {
  try {
    RunUntilVisitEnds(fn);
  } catch (const RunTimeError&) {
  } catch (const ProgramExit&) {
  }
}

// Splits the input at the first `separator`: the part before it, and the
// rest (empty when there is none).
std::pair<std::string, std::string> SplitAt(const std::string& input, std::string_view separator);

}  // namespace qd::fuzz
