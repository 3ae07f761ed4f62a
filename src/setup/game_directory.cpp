#include "setup/game_directory.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include "common/errors.h"
#include "common/exit_status.h"
#include "common/file_names.h"
#include "common/files.h"
#include "common/identity.h"
#include "common/text.h"
#include "door/platform.h"

namespace qd {
namespace {

namespace fs = std::filesystem;

// The template is told from another directory by its screen library.
bool HoldsGame(const fs::path& dir) {
  std::error_code ec;
  return fs::is_regular_file(dir / kScreenLibraryFile, ec);
}

fs::path ProgramPath() {
  std::error_code ec;
  return fs::read_symlink("/proc/self/exe", ec);
}

// The template's files, by name, without the program itself.
std::vector<fs::path> TemplateFiles(const fs::path& dir) {
  std::vector<fs::path> files;
  const fs::path program = ProgramPath();
  std::error_code ec;
  for (const fs::directory_entry& entry : fs::directory_iterator(dir, ec)) {
    if (!entry.is_regular_file(ec)) continue;
    if (fs::equivalent(entry.path(), program, ec)) continue;
    files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

// The title files are the sysop's to draw: a layout over an existing game
// directory keeps them. Every other file is the game's and is brought up to
// date.
bool SysopsOwn(const std::string& name) {
  const std::string upper = Upper(name);
  return upper.ends_with(".ANS") || upper.ends_with(".ASC");
}

[[nodiscard]] int Fail(const std::string& text) {
  WriteStandardError("quorrel-draw INSTALL: " + text);
  return kExitFailure;
}

}  // namespace

std::string FindGameTemplate() {
  const fs::path bin = ProgramPath().parent_path();
  if (bin.empty()) return "";
  const fs::path installed = bin.parent_path() / "share" / "quorrel-draw" / "game";
  if (HoldsGame(installed)) return installed.string();
  if (HoldsGame(bin)) return bin.string();
  return "";
}

int LayOutGameDirectory(const std::string& target) {
  const std::string source = FindGameTemplate();
  if (source.empty()) return Fail("the game's template (share/quorrel-draw/game beside the program) is missing");
  const fs::path dir = target.empty() ? fs::path(".") : fs::path(target);
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (!fs::is_directory(dir, ec)) return Fail("cannot make the directory " + dir.string());
  std::string said = "Laying out a game directory in " + dir.string() + " from " + source + "\n";
  for (const fs::path& file : TemplateFiles(source)) {
    const std::string name = file.filename().string();
    const std::string there = FindFile((dir / name).string());
    const bool exists = FileExists(there);
    if (exists && SysopsOwn(name)) {
      said += "  kept    " + name + " (the sysop's own)\n";
      continue;
    }
    try {
      // The shipped files are read by whichever user runs the door.
      ReplaceFile(there, ReadWholeFile(file.string(), Share::kNone), Readers::kEveryone);
    } catch (const RunTimeError& e) {
      return Fail(std::string("cannot copy ") + name + ": " + e.what());
    }
    said += std::string(exists ? "  updated " : "  copied  ") + name + "\n";
  }
  said += "Next: cd " + dir.string() + " && quorrel-draw SETUP   (then quorrel-draw CHECK)\n";
  WriteStandardOutput(said);
  return kExitOk;
}

}  // namespace qd
