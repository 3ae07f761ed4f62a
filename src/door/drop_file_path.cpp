#include "door/drop_file_path.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>

#include "common/files.h"
#include "door/drop_file.h"

namespace qd {
namespace {

bool IsDirectory(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The value is there as a directory, or as a file in any case of its name.
bool Exists(const std::string& path) { return IsDirectory(path) || FileExists(path); }

// The working directory of the process that started this one; empty when
// it cannot be read (another user's process, no /proc).
std::string ParentWorkingDirectory() {
  char target[PATH_MAX];
  const std::string link = "/proc/" + std::to_string(getppid()) + "/cwd";
  const ssize_t n = readlink(link.c_str(), target, sizeof target - 1);
  return n > 0 ? std::string(target, static_cast<std::size_t>(n)) : "";
}

std::string FileNameOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::string JoinDropFilePath(const std::string& directory, const std::string& name) {
  if (directory.empty()) return name;
  const char last = directory.back();
  return last == '/' || last == '\\' ? directory + name : directory + "/" + name;
}

DropFileLocation LocateDropFile(const std::string& value, const std::string& configured_name, int node) {
  DropFileLocation where;
  std::string path = value;
  if (!path.starts_with('/') && !Exists(path)) {
    const std::string bbs = ParentWorkingDirectory();
    if (!bbs.empty() && Exists(JoinDropFilePath(bbs, path))) path = JoinDropFilePath(bbs, path);
  }
  if (!path.ends_with('/') && !IsDirectory(path)) {
    where.full_name = path;
    where.kind_name = FileNameOf(path);
    return where;
  }
  where.kind_name = configured_name;
  where.full_name = JoinDropFilePath(path, configured_name);
  if (!FileExists(where.full_name) && node > 0 && DropKindOf(configured_name) == DropKind::kDorInfo) {
    const std::string own = "DORINFO" + std::to_string(node) + ".DEF";
    if (FileExists(JoinDropFilePath(path, own))) {
      where.kind_name = own;
      where.full_name = JoinDropFilePath(path, own);
    }
  }
  return where;
}

}  // namespace qd
