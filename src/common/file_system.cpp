#include "common/file_system.h"

#include <unistd.h>

#include <cstdio>

namespace qd {

long FileSystem::PWrite(int fd, const char* data, std::size_t n, std::int64_t offset) {
  return ::pwrite(fd, data, n, offset);
}

long FileSystem::Write(int fd, const char* data, std::size_t n) { return ::write(fd, data, n); }

int FileSystem::Truncate(int fd, std::int64_t size) { return ::ftruncate(fd, size); }

int FileSystem::Sync(int fd) { return ::fsync(fd); }

int FileSystem::Rename(const std::string& from, const std::string& to) {
  return std::rename(from.c_str(), to.c_str());
}

namespace {

FileSystem g_system_file_system;
FileSystem* g_file_system = &g_system_file_system;

}  // namespace

FileSystem& TheFileSystem() { return *g_file_system; }

void SetFileSystem(FileSystem* file_system) {
  g_file_system = file_system != nullptr ? file_system : &g_system_file_system;
}

}  // namespace qd
