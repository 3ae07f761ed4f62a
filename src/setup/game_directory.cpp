#include "setup/game_directory.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <vector>

#include "common/errors.h"
#include "common/exit_status.h"
#include "common/file_names.h"
#include "common/file_system.h"
#include "common/files.h"
#include "common/identity.h"
#include "common/text.h"
#include "common/users.h"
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

// The template's files, by name, without the program itself, into
// `files`: 0, or the system's error number when the template cannot be
// read.
int TemplateFiles(const fs::path& dir, std::vector<fs::path>* files) {
  std::vector<std::string> names;
  if (TheFileSystem().ListDirectory(dir.string(), &names) != 0) return errno;
  const fs::path program = ProgramPath();
  std::error_code ec;
  for (const std::string& name : names) {
    const fs::path path = dir / name;
    if (!fs::is_regular_file(path, ec)) continue;
    if (fs::equivalent(path, program, ec)) continue;
    files->push_back(path);
  }
  std::sort(files->begin(), files->end());
  return 0;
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

namespace {

// Hands the directory and the files laid out in it to `owner` and the
// owner's group. A file that is a link keeps what it points to: only the
// link changes hands.
[[nodiscard]] int HandOver(const std::vector<fs::path>& paths, const UserIds& owner) {
  for (std::size_t i = 0; i < paths.size(); ++i) {
    const std::string path = paths[i].string();
    if (TheFileSystem().ChangeOwner(path, owner.uid, owner.gid, i == 0) != 0) {
      const int err = errno;
      return Fail("cannot hand " + path + " to " + owner.name + " (the program runs as " + ProcessUser() + "): " +
                  std::strerror(err));
    }
  }
  return kExitOk;
}

// Run as root without an owner, the directory is root's: the BBS's user is
// the sysop's to name.
std::string OwnershipAdvice(const fs::path& dir) {
  return "The game directory and its files belong to root, and a BBS that runs its doors as another user\n"
         "cannot write them. Hand them to that user (in place of USER and GROUP, the user and group your\n"
         "BBS runs its doors as):\n"
         "  chown -R USER:GROUP " + dir.string() + "\n"
         "or lay the directory out with quorrel-draw INSTALL " + dir.string() + " OWNER=USER, and run\n"
         "quorrel-draw CHECK as that user.\n";
}

}  // namespace

int LayOutGameDirectory(const std::string& source, const std::string& target, const std::string& owner_name) {
  if (source.empty()) return Fail("the game's template (share/quorrel-draw/game beside the program) is missing");
  std::optional<UserIds> owner;
  if (!owner_name.empty() && !(owner = FindUser(owner_name))) return Fail("there is no user " + owner_name);
  std::vector<fs::path> files;
  if (const int err = TemplateFiles(source, &files); err != 0)
    return Fail("cannot read the template " + source + ": " + std::strerror(err));
  const fs::path dir = target.empty() ? fs::path(".") : fs::path(target);
  try {
    MakeDirectories(dir.string());
  } catch (const RunTimeError& e) {
    return Fail(std::string("cannot ") + e.what());
  }
  std::string said = "Laying out a game directory in " + dir.string() + " from " + source + "\n";
  std::vector<fs::path> laid_out = {dir};
  for (const fs::path& file : files) {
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
    laid_out.emplace_back(there);
    said += std::string(exists ? "  updated " : "  copied  ") + name + "\n";
  }
  if (owner) {
    if (const int status = HandOver(laid_out, *owner); status != kExitOk) return status;
    said += "Handed " + dir.string() + " and the files laid out to " + owner->name + ":" + GroupName(owner->gid) + "\n";
    said += "Next: cd " + dir.string() + " && quorrel-draw SETUP   (then quorrel-draw CHECK as " + owner->name + ")\n";
  } else {
    if (geteuid() == 0) said += OwnershipAdvice(dir);
    said += "Next: cd " + dir.string() + " && quorrel-draw SETUP   (then quorrel-draw CHECK)\n";
  }
  WriteStandardOutput(said);
  return kExitOk;
}

}  // namespace qd
