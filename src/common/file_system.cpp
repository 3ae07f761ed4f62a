/*
 * Each FileSystem method makes one system call and hands its result and errno straight back.
 * TheFileSystem reads a pointer that starts at a built-in instance, and SetFileSystem lets a test
 * swap in an override and put the default back.
 */
#include "common/file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace qd {

int FileSystem::Open(const std::string& name, int flags, mode_t mode) { return ::open(name.c_str(), flags, mode); }

// mkostemp writes the chosen name into the string's own buffer, so the caller finds the real name
// in name_template afterwards.
int FileSystem::CreateTemporary(std::string* name_template) { return ::mkostemp(name_template->data(), O_CLOEXEC); }

long FileSystem::PWrite(int fd, const char* data, std::size_t n, std::int64_t offset) {
  return ::pwrite(fd, data, n, offset);
}

long FileSystem::Write(int fd, const char* data, std::size_t n) { return ::write(fd, data, n); }

int FileSystem::Truncate(int fd, std::int64_t size) { return ::ftruncate(fd, size); }

int FileSystem::Sync(int fd) { return ::fsync(fd); }

int FileSystem::Rename(const std::string& from, const std::string& to) {
  return std::rename(from.c_str(), to.c_str());
}

int FileSystem::Link(const std::string& from, const std::string& to) { return ::link(from.c_str(), to.c_str()); }

int FileSystem::Delete(const std::string& name) { return ::unlink(name.c_str()); }

int FileSystem::MakeDirectory(const std::string& name, mode_t mode) { return ::mkdir(name.c_str(), mode); }

int FileSystem::ListDirectory(const std::string& dir, std::vector<std::string>* names) {
  DIR* d = ::opendir(dir.c_str());
  if (d == nullptr) return -1;
  int err = 0;
  for (;;) {
    // readdir returns null both at the end and on failure, so errno is cleared first and only a
    // non-zero value afterwards marks a failure.
    errno = 0;
    const dirent* e = ::readdir(d);
    if (e == nullptr) {
      err = errno;
      break;
    }
    const std::string name = e->d_name;
    if (name != "." && name != "..") names->push_back(name);
  }
  ::closedir(d);
  // Set again after closedir, which may change errno, so the caller sees readdir's error.
  errno = err;
  return err == 0 ? 0 : -1;
}

int FileSystem::ChangeOwner(const std::string& name, uid_t uid, gid_t gid, bool follow_link) {
  return follow_link ? ::chown(name.c_str(), uid, gid) : ::lchown(name.c_str(), uid, gid);
}

namespace {

FileSystem g_system_file_system;
// Points at the real calls from the start, so callers need no setup.
FileSystem* g_file_system = &g_system_file_system;

}  // namespace

FileSystem& TheFileSystem() { return *g_file_system; }

void SetFileSystem(FileSystem* file_system) {
  g_file_system = file_system != nullptr ? file_system : &g_system_file_system;
}

}  // namespace qd
