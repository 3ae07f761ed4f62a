// Paths of the build and of installed helpers.
#include "harness/harness.h"

#include <glob.h>

#include <cstdlib>

namespace qd::test {

std::string GameProgram() { return QD_GAME_DIR "/quorrel-draw"; }

std::string SourcePath(std::string_view rel) {
  return std::string(QD_SOURCE_DIR) + "/" + std::string(rel);
}

std::string AsanOptionsAllowingPreload() {
  const char* asan = getenv("ASAN_OPTIONS");
  return std::string(asan != nullptr ? asan : "") + (asan != nullptr ? ":" : "") + "verify_asan_link_order=0";
}

std::string FakeTimePreload() {
  const std::string library = FakeTimeLibrary();
  if (library.empty()) ADD_FAILURE() << "libfaketime is not installed (package faketime)";
  return library;
}

std::vector<std::pair<std::string, std::string>> FakeTimeEnvironment(const std::string& faketime) {
  std::vector<std::pair<std::string, std::string>> env = {{"LD_PRELOAD", FakeTimePreload()}, {"FAKETIME", faketime}};
  // The game measures its durations (the time limit, the idle limit,
  // pauses) on the monotonic clock. A sped-up clock ("x60") speeds that
  // clock up too, as a machine whose time runs fast would; otherwise it
  // keeps running in real time, so a clock that stands still does not
  // stop the game's waits.
  if (faketime.find(" x") == std::string::npos) env.emplace_back("FAKETIME_DONT_FAKE_MONOTONIC", "1");
  env.emplace_back("ASAN_OPTIONS", AsanOptionsAllowingPreload());
  return env;
}

std::string FakeTimeLibrary() {
  // Debian puts it under the multiarch directory; other layouts follow.
  const char* patterns[] = {
      "/usr/lib/*/faketime/libfaketime.so.1",
      "/usr/lib/faketime/libfaketime.so.1",
      "/usr/lib64/faketime/libfaketime.so.1",
      "/usr/local/lib/faketime/libfaketime.so.1",
  };
  for (const char* pattern : patterns) {
    glob_t found{};
    if (glob(pattern, 0, nullptr, &found) == 0 && found.gl_pathc > 0) {
      std::string path = found.gl_pathv[0];
      globfree(&found);
      return path;
    }
    globfree(&found);
  }
  return "";
}

}  // namespace qd::test
