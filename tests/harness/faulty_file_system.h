// A file system for tests that fails the way disks do: it fills up after a
// number of bytes (every later write fails with ENOSPC, as a full disk
// does), tears one write (stores only its first bytes, then fails with
// EIO), or fails a sync or a rename; it fails the making of a file (an open
// that creates one, a temporary file) a number of times, or every delete,
// every making of a directory, every listing of one, every change of
// owner or every second name (hard link), with the error it is given. Everything else goes to the real
// calls. Installed for the life of the object.
#pragma once

#include <fcntl.h>

#include <cerrno>
#include <cstddef>
#include <limits>
#include <string>
#include <vector>

#include "common/file_system.h"

namespace qd::test {

class FaultyFileSystem : public FileSystem {
 public:
  FaultyFileSystem() { SetFileSystem(this); }
  ~FaultyFileSystem() override { SetFileSystem(nullptr); }
  FaultyFileSystem(const FaultyFileSystem&) = delete;
  FaultyFileSystem& operator=(const FaultyFileSystem&) = delete;

  // The disk takes `bytes` more bytes, then no more.
  void FillAfter(std::size_t bytes) { room_ = bytes; }
  // The next write stores its first `bytes` bytes (at most), then fails.
  void TearNextWrite(std::size_t bytes) { tear_at_ = bytes; }
  void FailSync() { fail_sync_ = true; }
  void FailRename() { fail_rename_ = true; }
  // The next `times` makings of a file fail with `err` (EEXIST: another
  // program has the name; ENOSPC: the disk is full).
  void FailCreate(int err, int times = kAlways) { create_ = {err, times}; }
  void FailDelete(int err) { delete_ = {err, kAlways}; }
  void FailMakeDirectory(int err) { make_directory_ = {err, kAlways}; }
  void FailListDirectory(int err) { list_directory_ = {err, kAlways}; }
  void FailChangeOwner(int err) { change_owner_ = {err, kAlways}; }
  void FailLink(int err) { link_ = {err, kAlways}; }

  int Open(const std::string& name, int flags, mode_t mode) override {
    if ((flags & O_CREAT) != 0 && create_.Strikes()) return Fail(create_.err);
    return FileSystem::Open(name, flags, mode);
  }
  int CreateTemporary(std::string* name_template) override {
    return create_.Strikes() ? Fail(create_.err) : FileSystem::CreateTemporary(name_template);
  }
  long PWrite(int fd, const char* data, std::size_t n, std::int64_t offset) override {
    const long allowed = Allow(n);
    if (allowed <= 0) return allowed;
    const long w = FileSystem::PWrite(fd, data, static_cast<std::size_t>(allowed), offset);
    return Took(w);
  }
  long Write(int fd, const char* data, std::size_t n) override {
    const long allowed = Allow(n);
    if (allowed <= 0) return allowed;
    return Took(FileSystem::Write(fd, data, static_cast<std::size_t>(allowed)));
  }
  int Sync(int fd) override { return fail_sync_ ? Fail(EIO) : FileSystem::Sync(fd); }
  int Rename(const std::string& from, const std::string& to) override {
    return fail_rename_ ? Fail(EIO) : FileSystem::Rename(from, to);
  }
  int Link(const std::string& from, const std::string& to) override {
    return link_.Strikes() ? Fail(link_.err) : FileSystem::Link(from, to);
  }
  int Delete(const std::string& name) override {
    return delete_.Strikes() ? Fail(delete_.err) : FileSystem::Delete(name);
  }
  int MakeDirectory(const std::string& name, mode_t mode) override {
    return make_directory_.Strikes() ? Fail(make_directory_.err) : FileSystem::MakeDirectory(name, mode);
  }
  int ListDirectory(const std::string& dir, std::vector<std::string>* names) override {
    return list_directory_.Strikes() ? Fail(list_directory_.err) : FileSystem::ListDirectory(dir, names);
  }
  int ChangeOwner(const std::string& name, uid_t uid, gid_t gid, bool follow_link) override {
    return change_owner_.Strikes() ? Fail(change_owner_.err) : FileSystem::ChangeOwner(name, uid, gid, follow_link);
  }

 private:
  static constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();
  static constexpr int kAlways = std::numeric_limits<int>::max();

  // A failure of one kind of call: its error, for the next `times` calls.
  struct Fault {
    int err = 0;
    int times = 0;
    bool Strikes() {
      if (times <= 0) return false;
      if (times != kAlways) --times;
      return true;
    }
  };

  static int Fail(int err) {
    errno = err;
    return -1;
  }
  // How much of a write of `n` bytes gets through: -1 (errno set) when
  // nothing does.
  long Allow(std::size_t n) {
    if (torn_) {
      torn_ = false;
      return Fail(EIO);
    }
    if (room_ == 0) return Fail(ENOSPC);
    std::size_t allowed = n < room_ ? n : room_;
    if (tear_at_ != kNone) {
      const std::size_t keep = allowed < tear_at_ ? allowed : tear_at_;
      tear_at_ = kNone;
      if (keep == 0) return Fail(EIO);
      // The rest of this write fails when the system asks to go on.
      if (keep < n) torn_ = true;
      allowed = keep;
    }
    return static_cast<long>(allowed);
  }
  long Took(long written) {
    if (written > 0 && room_ != kNone) room_ -= static_cast<std::size_t>(written);
    return written;
  }

  std::size_t room_ = kNone;
  std::size_t tear_at_ = kNone;
  bool torn_ = false;
  bool fail_sync_ = false;
  bool fail_rename_ = false;
  Fault create_;
  Fault delete_;
  Fault make_directory_;
  Fault list_directory_;
  Fault change_owner_;
  Fault link_;
};

}  // namespace qd::test
