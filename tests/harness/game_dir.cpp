// The scratch game directory.
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "harness/harness.h"

namespace fs = std::filesystem;

namespace qd::test {

// The order of these fourteen fields is the order of the lines in the config file that WriteConfig
// writes.
std::vector<std::string> Config::Lines() const {
  return {port,          multi_node,    bbs_name,     sysop_name, drop_file,
          drop_dir,      log,           ascii_bulletin, ansi_bulletin, bbs_software,
          comment,       hands_per_day, extra_days,   play_ahead_day};
}

// Makes a unique directory under TMPDIR (or /tmp when TMPDIR is unset or empty) and copies in
// whichever of the four shipped data files exist; if it cannot, the test fails and path_ stays
// empty.
GameDir::GameDir() {
  const char* tmp = getenv("TMPDIR");
  std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") +
                        "/qd-e2e-XXXXXX";
  // mkdtemp fills in the XXXXXX in place, so pattern then holds the directory's path.
  if (mkdtemp(pattern.data()) == nullptr) {
    ADD_FAILURE() << "cannot create a scratch directory from " << pattern;
    return;
  }
  path_ = pattern;
  for (const char* name : {"QUORR-DR.SLB", "QUORR-DR.HPS", "QUORR-DR.ANS", "QUORR-DR.ASC"}) {
    fs::path shipped = fs::path(QD_GAME_DIR) / name;
    if (fs::exists(shipped)) fs::copy_file(shipped, fs::path(path_) / name);
  }
}

// An empty path_ means construction failed and there is nothing to remove; setting QD_KEEP_SCRATCH
// keeps the directory and prints its path.
GameDir::~GameDir() {
  if (path_.empty()) return;
  if (getenv("QD_KEEP_SCRATCH") != nullptr) {
    std::fprintf(stderr, "scratch directory kept: %s\n", path_.c_str());
    return;
  }
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

std::string GameDir::PathOf(std::string_view name) const {
  return path_ + "/" + std::string(name);
}

void GameDir::WriteConfig(const Config& config) const {
  WriteLines("QUORR-DR.CFG", config.Lines());
}

void GameDir::WriteLines(std::string_view name, const std::vector<std::string>& lines) const {
  std::string text;
  // Each line, the last included, ends in "\r\n"; ReadLines strips the '\r' again.
  for (const std::string& line : lines) text += line + "\r\n";
  WriteFile(name, text);
}

void GameDir::WriteFile(std::string_view name, std::string_view bytes) const {
  // trunc replaces whatever the file held before, and binary writes the bytes unchanged.
  std::ofstream out(PathOf(name), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) ADD_FAILURE() << "cannot write " << PathOf(name);
}

void GameDir::CopyIn(const std::string& source, std::string_view name) const {
  std::error_code error;
  fs::copy_file(source, PathOf(name), fs::copy_options::overwrite_existing, error);
  if (error) ADD_FAILURE() << "cannot copy " << source << ": " << error.message();
}

std::string GameDir::ReadFile(std::string_view name) const {
  std::ifstream in(PathOf(name), std::ios::binary);
  // A missing file fails the test but still returns an empty string, so the caller's own checks go
  // on.
  if (!in) {
    ADD_FAILURE() << "missing file " << name << " in " << path_;
    return "";
  }
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> GameDir::ReadLines(std::string_view name) const {
  std::vector<std::string> lines;
  std::istringstream in(ReadFile(name));
  std::string line;
  while (std::getline(in, line)) {
    // For example, "a\r\nb\r\n" reads back as {"a", "b"}.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

bool GameDir::Exists(std::string_view name) const { return fs::exists(PathOf(name)); }

void GameDir::Remove(std::string_view name) const {
  std::error_code ignored;
  fs::remove(PathOf(name), ignored);
}

std::vector<std::string> GameDir::Files() const {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(path_)) {
    names.push_back(entry.path().filename().string());
  }
  // Directory order is unspecified, so the names are sorted to give a fixed order to compare.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace qd::test
