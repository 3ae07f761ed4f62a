// Where the player records call into the league. The league installs these
// at start-up; left empty, the records run on their own (tools, tests, a
// build without the league).
#pragma once

#include <functional>

namespace qd {

struct RecordHooks {
  // Finds this system's league node number; run by LoadPlayer when the
  // league is active.
  std::function<void()> find_league_node;
  // Writes the league champion file from the master score file; run by the
  // month rollover before the master score file is archived.
  std::function<void()> record_league_champion;
};

RecordHooks& TheRecordHooks();

}  // namespace qd
