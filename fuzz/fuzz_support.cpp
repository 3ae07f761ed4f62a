#include "fuzz_support.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "door/screen_file.h"

namespace fs = std::filesystem;

namespace qd::fuzz {
namespace {

fs::path g_scratch;

// Leaves the directory before removing it so it is not the working directory; errors are ignored
// because this runs at exit.
void RemoveScratch() {
  if (g_scratch.empty()) return;
  std::error_code ignored;
  fs::current_path("/", ignored);
  fs::remove_all(g_scratch, ignored);
}

}  // namespace

void FreshScratchDir() {
  if (g_scratch.empty()) {
    const char* tmp = getenv("TMPDIR");
    // mkdtemp rewrites the XXXXXX in place, so `pattern` then names the directory it made.
    std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/qd-fuzz-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) {
      std::perror("qd fuzz: mkdtemp");
      abort();
    }
    g_scratch = pattern;
    // Registered once, together with the first directory.
    atexit(RemoveScratch);
  }
  fs::current_path(g_scratch);
  // Empties the directory but keeps it, so the working directory set just above stays valid.
  for (const auto& entry : fs::directory_iterator(g_scratch)) fs::remove_all(entry.path());
}

void WriteFile(const std::string& name, std::string_view bytes) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  Check(static_cast<bool>(out), "a scratch file could not be written");
}

std::string ReadFile(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string StandInLibrary() {
  std::vector<LibraryScreen> screens;
  for (int n = 1; n <= 64; ++n) {
    std::string text = "\x1b" "F\x0e" "\x1b" "B0" "\x1b" "P\x02\x03" "Screen " + std::to_string(n) +
                       " \x1b" "J\x04" "@GAMENAME~  @ @ADJ@ @BBS        @\r\n";
    screens.push_back({"Screen " + std::to_string(n), text});
  }
  return EncodeScreenLibrary(screens);
}

void WriteStandInLibrary() {
  // Built on the first call and reused for every later input.
  static const std::string library = StandInLibrary();
  WriteFile("QUORR-DR.SLB", library);
}

void Check(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "qd fuzz: invariant broken: %s\n", what);
  abort();
}

std::pair<std::string, std::string> SplitAt(const std::string& input, std::string_view separator) {
  std::size_t at = input.find(separator);
  // With no separator the whole input is the first part: "ab" split at "|" gives {"ab", ""}.
  if (at == std::string::npos) return {input, ""};
  return {input.substr(0, at), input.substr(at + separator.size())};
}

}  // namespace qd::fuzz
