// Where the player records call into the league. The league installs these
// at start-up; left empty, the records run on their own (tools, tests, a
// build without the league).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace qd {

struct RecordHooks {
  // This system's league node number for its BBS name key; run by
  // LoadPlayer when the league is active.
  std::function<std::int16_t(const std::string& bbs_name_key)> find_league_node;
  // Writes the league champion file from the master score file; run by the
  // month rollover before the master score file is archived.
  std::function<void()> record_league_champion;
};

RecordHooks& TheRecordHooks();

}  // namespace qd
