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
