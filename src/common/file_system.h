// The system calls that change what a file holds or where it is: writes,
// truncation, syncing and renames. They are behind one interface, as the
// console, the line and the clock are, so that a test can give a full disk
// or a write that stops part way through (a torn write) and see what the
// game makes of it. The base class makes the real calls; a fake overrides
// what it needs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace qd {

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // As pwrite(2) and write(2): the bytes taken, or -1 with errno set.
  virtual long PWrite(int fd, const char* data, std::size_t n, std::int64_t offset);
  virtual long Write(int fd, const char* data, std::size_t n);
  // As ftruncate(2), fsync(2) and rename(2): 0, or -1 with errno set.
  virtual int Truncate(int fd, std::int64_t size);
  virtual int Sync(int fd);
  virtual int Rename(const std::string& from, const std::string& to);
};

// The file system every file operation goes through: the system's own
// unless a test has installed another.
FileSystem& TheFileSystem();
// Installs `file_system` (not owned); nullptr gives back the system's own.
void SetFileSystem(FileSystem* file_system);

}  // namespace qd
