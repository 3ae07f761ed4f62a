// Drop files: what the BBS tells the door about the caller.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/colours.h"

namespace qd {

struct CallerInfo {
  // Without control bytes and spaces at either end, at most the player
  // record's name field long (kPlayerNameWidth); empty when the drop file
  // names no caller.
  std::string player_name;
  int minutes = 0;
  std::int16_t display_mode = kUnknownDisplay;  // kColourDisplay when the file says ANSI colour
  bool rip_terminal = false;
  bool local = false;
  std::string baud_text;
  // DOOR32.SYS: the comm type (0 local, 1 serial, 2 telnet) and the
  // inherited descriptor of the connection; -1 when the file names none.
  int comm_type = -1;
  int comm_handle = -1;
  // The node number the BBS gives (DOOR.SYS line 4, DOOR32.SYS line 11)
  // and the line it is on; 0 when the file names none.
  int node = 0;
  int node_line = 0;
};

CallerInfo& TheCallerInfo();  // the run's (run_state.h)

// The kinds of drop file, chosen by the configured name.
enum class DropKind { kUnknown, kDoorSys, kCallInfo, kSfDoors, kChainTxt, kDorInfo, kDoor32 };

// The kind named by a configured drop file name, compared in capitals.
DropKind DropKindOf(const std::string& configured_name);
// The kind's name as the sysop's reports give it ("DORINFOx.DEF"; "unknown").
std::string DropKindName(DropKind kind);
// The file names of the kinds, as a BBS writes them, in the setup's order.
std::vector<std::string> DropFileNames();
// What is said of a name of no known kind, after the name.
inline constexpr const char* kUnknownDropKind =
    "is no kind the door reads (DOOR.SYS, DOOR32.SYS, CALLINFO.BBS, SFDOORS.DAT, CHAIN.TXT, DORINFOn.DEF)";

struct DropFileOptions {
  bool alias = false;          // the ALIAS switch: take the caller's alias
  // The caller's line is one every caller of the door entry is on (standard
  // input/output, or the connection CONNECT= makes): never local.
  bool never_local = false;
};

// What one drop file says, read from its lines (line 1 first).
struct DropFileFields {
  CallerInfo caller;
};

// The fields of a drop file of `kind` (not kUnknown). Pure: no files, no
// effects.
DropFileFields ParseDropFile(DropKind kind, const std::vector<std::string>& lines,
                             const DropFileOptions& options);

}  // namespace qd
