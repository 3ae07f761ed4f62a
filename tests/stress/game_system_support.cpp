// The multi-node game directory the stress tests run in.
#include <stdlib.h>

#include <filesystem>

#include "records/player_record.h"
#include "stress/stress.h"

namespace qd::test::stress {

// Returns the fallback when the variable is unset, empty, or holds text beyond the digits strtoll
// reads: "12" gives 12, "12x" gives the fallback.
std::int64_t EnvNumber(const char* name, std::int64_t fallback) {
  const char* text = getenv(name);
  if (text == nullptr || *text == '\0') return fallback;
  char* end = nullptr;
  long long value = strtoll(text, &end, 10);
  return end != nullptr && *end == '\0' ? value : fallback;
}

// Writes a multi-node configuration, a league file, and removes two QUORR-DR files, so each test
// starts from the same set-up.
void PrepareSystem(const GameDir& dir) {
  Config config;
  config.port = "STDIO";
  config.multi_node = "Y";
  config.bbs_name = kBbsName;
  config.sysop_name = kSysopName;
  config.drop_file = "DOOR.SYS";
  // The %kNodeVariable% part lets each node read its own DOOR.SYS under nodes/<n>/, the folder
  // WriteDoorSys fills.
  config.drop_dir = std::string("nodes/%") + kNodeVariable + "%/";
  config.ascii_bulletin = kAsciiBulletin;
  config.ansi_bulletin = kAnsiBulletin;
  config.hands_per_day = std::to_string(kHandsPerDay);
  config.extra_days = std::to_string(kExtraDaysPerDay);
  config.play_ahead_day = std::to_string(kPlayAheadDay);
  dir.WriteConfig(config);
  // Member 1 is this BBS; member 2 sends no scores.
  dir.WriteLines("LEAGUE.QD", {"#1", kBbsName, kSysopName, "555-0100", "Stress", "",
                               "#2", "Quiet Corner BBS", "Quentin", "555-0199", "Quiet", ""});
  dir.Remove("QUORR-DR.ANS");
  dir.Remove("QUORR-DR.ASC");
}

void WriteDoorSys(const GameDir& dir, int node, const std::string& caller) {
  const std::string folder = "nodes/" + std::to_string(node);
  // Creates the node's folder if needed, so the first write for a node succeeds.
  std::filesystem::create_directories(dir.PathOf(folder));
  std::vector<std::string> lines(52);
  lines[0] = "COM0:";
  lines[1] = "38400";
  lines[9] = caller;
  lines[18] = "30";
  lines[19] = "GR";
  dir.WriteLines(folder + "/DOOR.SYS", lines);
}

const char* CutName(Cut cut) {
  switch (cut) {
    case Cut::kNone: return "none";
    case Cut::kQuietDrop: return "quiet drop";
    case Cut::kRandomDrop: return "random drop";
    case Cut::kQuietKill: return "quiet kill";
    case Cut::kRandomKill: return "random kill";
  }
  // Reached only for a value outside the listed cases.
  return "?";
}

std::string RecordKey(const std::string& caller) { return PlayerNameKey(caller); }

// Counts every check and keeps the message only when the check fails.
void Findings::Check(bool ok, const std::string& what) {
  ++checks;
  if (!ok) violations.push_back(what);
}

// Lists the directory's names containing ".~", the same names CheckLeagueFiles skips.
std::vector<std::string> LeftoverTemporaries(const GameDir& dir) {
  std::vector<std::string> out;
  for (const std::string& name : dir.Files())
    if (name.find(".~") != std::string::npos) out.push_back(name);
  return out;
}

}  // namespace qd::test::stress
