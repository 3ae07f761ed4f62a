// The configuration file QUORR-DR.CFG: the door's eleven lines (with the
// environment references of multi-node operation) and the game's settings
// of lines 12 to 14, read from disk as the start-up reads them.
#include <stdlib.h>

#include <cstdint>

#include "common/files.h"
#include "door/config.h"
#include "door/startup.h"
#include "fuzz_support.h"
#include "harness/fake_platform.h"
#include "records/visit_state.h"
#include "visit/visit_driver.h"

using namespace qd;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Names a configuration may refer to as "%NODE%" or "%PORT%".
  setenv("NODE", "3", 1);
  setenv("PORT", "/dev/null", 1);
  setenv("EMPTY", "", 1);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string file = fuzz::Bytes(data, size);
  fuzz::FreshScratchDir();
  fuzz::WriteFile("QUORR-DR.CFG", file);
  test::FakePlatform platform;
  DoorConfig& config = TheDoorConfig();
  bool parsed = false;
  fuzz::Contained([&] {
    ReadConfiguration();
    parsed = true;
  });
  if (parsed) {
    fuzz::Check(config.comment.size() <= 50, "a comment longer than 50 characters");
    for (const std::string* path : {&config.drop_file_full_name, &config.ascii_bulletin, &config.ansi_bulletin})
      fuzz::Check(path->find('\\') == std::string::npos, "a configured path keeps a backslash");
  }
  VisitState visit;
  bool applied = false;
  fuzz::Contained([&] {
    ApplyGameSettings(SplitLines(file), &visit);
    applied = true;
  });
  if (applied) {
    fuzz::Check(visit.hands_per_day >= 1 && visit.hands_per_day <= 99, "hands per day outside 1-99");
    fuzz::Check(visit.play_ahead_start_day >= 1 && visit.play_ahead_start_day <= 31, "play-ahead day outside 1-31");
  }
  return 0;
}
