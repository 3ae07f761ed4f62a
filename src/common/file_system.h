// The system calls that change the file system or whose failure the game
// handles: opening and creating files (exclusively, or under a temporary
// name), writes, truncation, syncing, renames, second names (hard links),
// deletion, making and listing
// directories, and handing a file to another owner. They are behind one
// interface, as the console, the line and the clock are, so that a test can
// give a full disk, a write that stops part way through (a torn write), a
// file that cannot be removed or a directory that cannot be made, and see
// what the game makes of it. The base class makes the real calls, one call
// each; a fake overrides what it needs.
//
// What stays outside: calls that only look (stat, lstat, fstat, readlink,
// access, the current directory), whose failure the game meets as a missing
// file or as the failure of the call that follows; locks (flock, fcntl),
// which change no file; opening the caller's line (a serial device,
// /dev/null), which belongs to the line; bind(2) of the node's watch
// socket, a socket call (its removal goes through here); and the mode and
// owner a replaced file's temporary copy takes over from the old one
// (common/files.cpp), whose failure the replace lets pass.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace qd {

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // As open(2), `flags` and `mode` as there: a descriptor, or -1 with errno
  // set.
  virtual int Open(const std::string& name, int flags, mode_t mode);
  // As mkostemp(3) with O_CLOEXEC: makes a new file exclusively under
  // `name_template`, whose last six characters ("XXXXXX") become a name
  // nobody can guess. A descriptor, or -1 with errno set.
  virtual int CreateTemporary(std::string* name_template);
  // As pwrite(2) and write(2): the bytes taken, or -1 with errno set.
  virtual long PWrite(int fd, const char* data, std::size_t n, std::int64_t offset);
  virtual long Write(int fd, const char* data, std::size_t n);
  // As ftruncate(2), fsync(2), rename(2), unlink(2) and mkdir(2): 0, or -1
  // with errno set.
  virtual int Truncate(int fd, std::int64_t size);
  virtual int Sync(int fd);
  virtual int Rename(const std::string& from, const std::string& to);
  // As link(2): `to` becomes a second name of the file `from`; 0, or -1
  // with errno set (EEXIST when `to` is taken, EXDEV, EPERM, EMLINK... when
  // the file system gives no second names).
  virtual int Link(const std::string& from, const std::string& to);
  virtual int Delete(const std::string& name);
  virtual int MakeDirectory(const std::string& name, mode_t mode);
  // Adds the names in the directory `dir` (without "." and "..") to
  // `names`, in the order the system gives them: 0, or -1 with errno set
  // (the names read before a failure stay).
  virtual int ListDirectory(const std::string& dir, std::vector<std::string>* names);
  // As chown(2), or lchown(2) when `follow_link` is false (a link changes
  // hands, not what it points to): 0, or -1 with errno set.
  virtual int ChangeOwner(const std::string& name, uid_t uid, gid_t gid, bool follow_link);
};

// The file system every file operation goes through: the system's own
// unless a test has installed another.
FileSystem& TheFileSystem();
// Installs `file_system` (not owned); nullptr gives back the system's own.
void SetFileSystem(FileSystem* file_system);

}  // namespace qd
