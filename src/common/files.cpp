#include "common/files.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>

#include "common/errors.h"
#include "common/file_system.h"
#include "common/text.h"

namespace qd {

int ErrorNumberFromErrno(int err) {
  switch (err) {
    case ENOENT: return kFileNotFound;
    case EACCES: case EPERM: case EWOULDBLOCK: case EROFS: return kPermissionDenied;
    case ENOTDIR: return kPathNotFound;
    case ENAMETOOLONG: case EINVAL: return kBadFileName;
    default: return kDeviceIoError;
  }
}

namespace {

// A failed `operation` ("open", "write") on `file`: its error number, the
// words the system gives, and the fault for the error handler, whose
// operation says what the open was for (`purpose`: " for writing").
[[noreturn]] void Fail(const std::string& operation, const std::string& file, int err, const char* purpose = "") {
  throw RunTimeError(ErrorNumberFromErrno(err), operation + " " + file + ": " + std::strerror(err),
                     FileFault{file, operation + purpose, err});
}

const char* OpenPurpose(OpenFile::Mode mode) {
  switch (mode) {
    case OpenFile::kRead:
    case OpenFile::kReadArrived: return " for reading";
    case OpenFile::kReadWrite: return " for writing";
    case OpenFile::kAppend: return " for appending";
  }
  return "";
}

void SplitPath(const std::string& name, std::string* dir, std::string* base) {
  std::size_t slash = name.find_last_of('/');
  if (slash == std::string::npos) {
    *dir = ".";
    *base = name;
  } else {
    *dir = slash == 0 ? "/" : name.substr(0, slash);
    *base = name.substr(slash + 1);
  }
}

std::string Join(const std::string& base, const std::string& original) {
  std::size_t slash = original.find_last_of('/');
  return slash == std::string::npos ? base : original.substr(0, slash + 1) + base;
}

// A directory that cannot be read is taken as empty, or as holding the
// names read before the failure: a name is then found only as it is given.
template <typename Fn>
void ForEachEntry(const std::string& dir, Fn fn) {
  std::vector<std::string> names;
  TheFileSystem().ListDirectory(dir, &names);
  for (const std::string& n : names) fn(n);
}

std::string DirectoryOf(const std::string& path) {
  std::string dir, base;
  SplitPath(path, &dir, &base);
  return dir;
}

// Whether a user other than root, the door's own and the members of the
// door's group (who may write the game's files anyway) may add names to
// the directory `dir` describes. Such a user could have put a link there (a
// sticky directory keeps others from removing a name, not from making one).
bool OthersMayWrite(const struct stat& dir) {
  if (dir.st_uid != 0 && dir.st_uid != ::geteuid()) return true;
  if ((dir.st_mode & S_IWOTH) != 0) return true;
  return (dir.st_mode & S_IWGRP) != 0 && dir.st_gid != ::getegid();
}

// Why the symbolic link `path` (described by `link`) cannot be trusted:
// empty when it is the door's user's or root's and lies in a directory no
// other user may write.
std::string DistrustOf(const std::string& path, const struct stat& link) {
  if (link.st_uid != 0 && link.st_uid != ::geteuid())
    return path + " is a symbolic link of user " + std::to_string(link.st_uid) + ", not followed";
  struct stat dir;
  const std::string parent = DirectoryOf(path);
  if (::stat(parent.c_str(), &dir) != 0) return path + " is a symbolic link in a directory that cannot be examined";
  if (OthersMayWrite(dir))
    return path + " is a symbolic link in " + parent + ", which other users may write, not followed";
  return "";
}

// The file `path` finally names for writing: a symbolic link that can be
// trusted is followed to where it points (even when nothing is there yet),
// so that writing a linked file writes the file the link points to and
// leaves the link in place. A link that cannot be trusted is error 70.
std::string TrustedTarget(std::string path) {
  for (int depth = 0; depth < 40; ++depth) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    const std::string distrust = DistrustOf(path, st);
    if (!distrust.empty()) throw RunTimeError(kPermissionDenied, distrust);
    std::string target(4096, '\0');
    ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
    if (n < 0) Fail("readlink", path, errno);
    target.resize(static_cast<std::size_t>(n));
    path = target[0] == '/' ? target : DirectoryOf(path) + "/" + target;
  }
  Fail("follow", path, ELOOP);
}

// The mode a file made new gets, the umask taken away.
mode_t NewFileMode(Readers readers) {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return (readers == Readers::kGame ? kGameFileMode : 0644) & ~mask;
}

// What a name that is no regular file is, for the sysop.
std::string KindOfFile(mode_t mode) {
  if (S_ISDIR(mode)) return "a directory";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  return "no regular file";
}

// Writers and readers of arrived files meet a symbolic link as ELOOP;
// nothing but a plain read waits for a FIFO's writer.
int OpenFlags(OpenFile::Mode mode) {
  switch (mode) {
    case OpenFile::kRead: return O_RDONLY;
    case OpenFile::kReadWrite: return O_RDWR | O_CREAT | O_NOFOLLOW;
    case OpenFile::kAppend: return O_RDWR | O_CREAT | O_NOFOLLOW | O_APPEND;
    case OpenFile::kReadArrived: return O_RDONLY | O_NOFOLLOW | O_NONBLOCK;
  }
  return O_RDONLY;
}

}  // namespace

std::string FindFile(const std::string& name) {
  std::string dir, base;
  SplitPath(name, &dir, &base);
  struct stat st;
  if (::stat(name.c_str(), &st) == 0) return name;
  std::string want = Upper(base), found;
  ForEachEntry(dir, [&](const std::string& n) {
    if (found.empty() && Upper(n) == want) found = n;
  });
  // A new file keeps the name it was given (the game's own names are
  // written in capitals; a configured path keeps the sysop's case).
  return found.empty() ? name : Join(found, name);
}

bool FileExists(const std::string& name) {
  struct stat st;
  return ::stat(FindFile(name).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::int64_t FileSize(const std::string& name) {
  const std::string found = FindFile(name);
  struct stat st;
  if (::stat(found.c_str(), &st) != 0) return -1;
  // A directory's size is no count of records.
  if (S_ISDIR(st.st_mode)) Fail("stat", found, EISDIR);
  return st.st_size;
}

void DeleteFile(const std::string& name) {
  if (TheFileSystem().Delete(FindFile(name)) != 0 && errno != ENOENT) Fail("delete", name, errno);
}

void MakeDirectories(const std::string& path) {
  constexpr mode_t kDirectoryMode = 0777;
  int made = TheFileSystem().MakeDirectory(path, kDirectoryMode);
  if (made != 0 && errno == ENOENT) {
    const std::string parent = DirectoryOf(path);
    if (parent != path) {
      MakeDirectories(parent);
      made = TheFileSystem().MakeDirectory(path, kDirectoryMode);
    }
  }
  if (made == 0) return;
  const int err = errno;
  struct stat st;
  if (err == EEXIST && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return;
  Fail("make the directory", path, err == EEXIST ? ENOTDIR : err);
}

void RenameFile(const std::string& from, const std::string& to) {
  if (TheFileSystem().Rename(FindFile(from), FindFile(to)) != 0) Fail("rename", from, errno);
}

bool WildcardMatch(const std::string& pattern, const std::string& name) {
  std::string p = Upper(pattern), n = Upper(name);
  std::size_t pi = 0, ni = 0, star = std::string::npos, mark = 0;
  while (ni < n.size()) {
    if (pi < p.size() && (p[pi] == '?' || p[pi] == n[ni])) { ++pi; ++ni; }
    else if (pi < p.size() && p[pi] == '*') { star = pi++; mark = ni; }
    else if (star != std::string::npos) { pi = star + 1; ni = ++mark; }
    else return false;
  }
  while (pi < p.size() && p[pi] == '*') ++pi;
  return pi == p.size();
}

std::vector<std::string> ListMatching(const std::string& pattern) {
  std::string dir, base;
  SplitPath(pattern, &dir, &base);
  std::vector<std::string> out;
  ForEachEntry(dir, [&](const std::string& n) {
    if (WildcardMatch(base, n)) out.push_back(Join(n, pattern));
  });
  return out;
}

void DeleteMatching(const std::string& pattern) {
  for (const std::string& n : ListMatching(pattern)) DeleteFile(n);
}

OpenFile::OpenFile(const std::string& name, Mode mode, Share share) : name_(FindFile(name)), mode_(mode) {
  const int flags = OpenFlags(mode);
  fd_ = TheFileSystem().Open(name_, flags | O_CLOEXEC, kGameFileMode);
  if (fd_ < 0 && errno == ELOOP) {
    // The name is a symbolic link. A file that arrived from outside is
    // never reached through one; a writer goes on to where a link that can
    // be trusted points (and follows no link there either).
    if (mode == kReadArrived) throw RunTimeError(kPermissionDenied, name_ + " is a symbolic link, not followed");
    if (mode != kRead) fd_ = TheFileSystem().Open(TrustedTarget(name_), flags | O_CLOEXEC, kGameFileMode);
  }
  if (fd_ < 0) Fail("open", name_, errno, OpenPurpose(mode));
  try {
    struct stat st {};
    if (::fstat(fd_, &st) != 0) Fail("stat", name_, errno);
    // A file that arrived from outside is taken only as a regular file (not
    // a FIFO that would never end, nor a device).
    if (mode == kReadArrived && !S_ISREG(st.st_mode))
      throw RunTimeError(kPermissionDenied, name_ + " is " + KindOfFile(st.st_mode) + ", not a regular file");
    // A directory opens for reading, but holds no lines or records.
    if (S_ISDIR(st.st_mode)) Fail("open", name_, EISDIR, OpenPurpose(mode));
    Lock(share);
  } catch (...) {
    ::close(fd_);
    fd_ = -1;
    throw;
  }
}

void OpenFile::Lock(Share share) {
  int lock = 0;
  switch (share) {
    case Share::kNone: break;
    case Share::kShared: lock = LOCK_SH; break;
    // A writer that denies other writers holds the file alone while it
    // writes; a reader under deny-write only needs to keep writers out.
    case Share::kDenyWrite: lock = mode_ == kRead || mode_ == kReadArrived ? LOCK_SH : LOCK_EX; break;
    case Share::kExclusive: lock = LOCK_EX; break;
  }
  if (lock != 0 && ::flock(fd_, lock | LOCK_NB) != 0) {
    int err = errno;
    Fail("lock", name_, err == EWOULDBLOCK ? EWOULDBLOCK : err);
  }
}

namespace {

// The bytes [offset, offset + length) of a file, for a lock of `type`.
struct flock ByteRange(short type, std::int64_t offset, std::int64_t length) {
  struct flock region {};
  region.l_type = type;
  region.l_whence = SEEK_SET;
  region.l_start = static_cast<off_t>(offset);
  region.l_len = static_cast<off_t>(length);
  return region;
}

}  // namespace

bool OpenFile::TryLockRange(std::int64_t offset, std::int64_t length) {
  struct flock region = ByteRange(F_WRLCK, offset, length);
  if (::fcntl(fd_, F_OFD_SETLK, &region) == 0) return true;
  if (errno == EAGAIN || errno == EACCES) return false;
  Fail("lock bytes of", name_, errno);
}

void OpenFile::UnlockRange(std::int64_t offset, std::int64_t length) {
  struct flock region = ByteRange(F_UNLCK, offset, length);
  if (::fcntl(fd_, F_OFD_SETLK, &region) != 0) Fail("unlock bytes of", name_, errno);
}

bool OpenFile::RangeLockedElsewhere(std::int64_t offset, std::int64_t length) const {
  struct flock region = ByteRange(F_WRLCK, offset, length);
  if (::fcntl(fd_, F_OFD_GETLK, &region) != 0) Fail("look at the locks of", name_, errno);
  return region.l_type != F_UNLCK;
}

void OpenFile::Unlock() {
  if (::flock(fd_, LOCK_UN) != 0) Fail("unlock", name_, errno);
}

OpenFile::OpenFile(std::string name, int fd) : name_(std::move(name)), fd_(fd) {}

OpenFile::~OpenFile() {
  if (fd_ >= 0) ::close(fd_);
}

std::int64_t OpenFile::Size() const {
  struct stat st;
  if (::fstat(fd_, &st) != 0) Fail("stat", name_, errno);
  return st.st_size;
}

FileIdentity OpenFile::Identity() const {
  struct stat st;
  if (::fstat(fd_, &st) != 0) Fail("stat", name_, errno);
  return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

bool OpenFile::SameFileAs(const OpenFile& other) const { return Identity() == other.Identity(); }

std::string OpenFile::ReadAt(std::int64_t offset, std::size_t n) const {
  std::string out(n, '\0');
  ReadInto(offset, out.data(), n);
  return out;
}

void OpenFile::ReadInto(std::int64_t offset, char* out, std::size_t n) const {
  std::size_t got = 0;
  while (got < n) {
    ssize_t r = ::pread(fd_, out + got, n - got, offset + static_cast<std::int64_t>(got));
    if (r < 0) {
      if (errno == EINTR) continue;
      Fail("read", name_, errno);
    }
    if (r == 0) throw RunTimeError(kInputPastEnd, "read past end of " + name_, FileFault{name_, "read", 0});
    got += static_cast<std::size_t>(r);
  }
}

std::string OpenFile::ReadAll() const {
  std::int64_t size = Size();
  return size > 0 ? ReadAt(0, static_cast<std::size_t>(size)) : std::string();
}

void OpenFile::WriteAt(std::int64_t offset, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const long w =
        TheFileSystem().PWrite(fd_, bytes.data() + done, bytes.size() - done, offset + static_cast<std::int64_t>(done));
    if (w < 0) {
      if (errno == EINTR) continue;
      Fail("write", name_, errno);
    }
    done += static_cast<std::size_t>(w);
  }
}

void OpenFile::Append(std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const long w = TheFileSystem().Write(fd_, bytes.data() + done, bytes.size() - done);
    if (w < 0) {
      if (errno == EINTR) continue;
      Fail("append", name_, errno);
    }
    done += static_cast<std::size_t>(w);
  }
}

void OpenFile::Truncate(std::int64_t size) {
  if (TheFileSystem().Truncate(fd_, size) != 0) Fail("truncate", name_, errno);
}

void OpenFile::Sync() {
  if (TheFileSystem().Sync(fd_) != 0) Fail("sync", name_, errno);
}

void OpenFile::StartWriteBack() { ::sync_file_range(fd_, 0, 0, SYNC_FILE_RANGE_WRITE); }

RecordFile::RecordFile(const std::string& name, std::size_t record_length, Share share, bool writable)
    : file_(name, writable ? OpenFile::kReadWrite : OpenFile::kRead, share), length_(record_length) {}

std::int64_t RecordFile::Count() const { return file_.Size() / static_cast<std::int64_t>(length_); }

std::string RecordFile::Read(std::int64_t n) const {
  if (n < 1) throw RunTimeError(kBadFileName, "record number " + std::to_string(n));
  return file_.ReadAt((n - 1) * static_cast<std::int64_t>(length_), length_);
}

void RecordFile::Write(std::int64_t n, const std::string& record) {
  if (n < 1 || record.size() != length_) throw RunTimeError(kBadFileName, "record write " + std::to_string(n));
  file_.WriteAt((n - 1) * static_cast<std::int64_t>(length_), record);
}

std::int64_t RecordFile::Append(const std::string& record) {
  std::int64_t n = Count() + 1;
  Write(n, record);
  return n;
}

std::vector<std::string> RecordFile::ReadAllRecords() const {
  std::int64_t count = Count();
  std::vector<std::string> out;
  if (count <= 0) return out;
  std::string all = file_.ReadAt(0, static_cast<std::size_t>(count) * length_);
  out.reserve(static_cast<std::size_t>(count));
  for (std::int64_t i = 0; i < count; ++i) out.push_back(all.substr(static_cast<std::size_t>(i) * length_, length_));
  return out;
}

std::int64_t RecordFile::ReadBlock(std::int64_t n, std::int64_t count, std::string* block) const {
  const auto length = static_cast<std::int64_t>(length_);
  const std::int64_t per_block = std::max<std::int64_t>(1, static_cast<std::int64_t>(kRecordBlockBytes) / length);
  const std::int64_t in_block = std::min(per_block, count - n + 1);
  block->resize(static_cast<std::size_t>(in_block * length));
  file_.ReadInto((n - 1) * length, block->data(), block->size());
  return in_block;
}

RecordWriter::RecordWriter(OpenFile* file, std::size_t record_length)
    : file_(file), limit_(std::max<std::size_t>(1, kRecordBlockBytes / record_length) * record_length) {
  block_.reserve(limit_);
}

void RecordWriter::Add(std::string_view record) {
  block_.append(record);
  if (block_.size() >= limit_) Flush();
}

void RecordWriter::Flush() {
  file_->Append(block_);
  block_.clear();
}

std::vector<std::string> SplitLines(const std::string& text) {
  const std::string_view bytes = WithoutByteOrderMark(text);
  std::vector<std::string> lines;
  std::string cur;
  bool pending = false;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    char c = bytes[i];
    if (c == '\n') {
      if (!cur.empty() && cur.back() == '\r') cur.pop_back();
      lines.push_back(cur);
      cur.clear();
      pending = false;
    } else {
      cur += c;
      pending = true;
    }
  }
  if (pending) {
    if (!cur.empty() && cur.back() == '\r') cur.pop_back();
    lines.push_back(cur);
  }
  return lines;
}

std::vector<std::string> ReadLines(const std::string& name, Share share) {
  return SplitLines(ReadWholeFile(name, share));
}

void AppendLines(const std::string& name, const std::vector<std::string>& lines, Share share) {
  std::string bytes;
  for (const std::string& l : lines) bytes += l + "\r\n";
  OpenFile f(name, OpenFile::kAppend, share);
  f.Append(bytes);
}

std::string ReadWholeFile(const std::string& name, Share share) {
  OpenFile f(name, OpenFile::kRead, share);
  return f.ReadAll();
}

namespace {

// Temporary files of ReplaceFile are named after the file they replace,
// their creator's process id and six random characters:
// "QDBULL.ANS.~1234.a8Xk2Q" (older versions left "QDBULL.ANS.~1234").
constexpr const char* kTemporaryMark = ".~";

// The creator's process id of a temporary file of `base` named `name`, or
// 0 when `name` is no such temporary file.
pid_t TemporaryCreator(const std::string& name, const std::string& base) {
  const std::string prefix = base + kTemporaryMark;
  if (name.compare(0, prefix.size(), prefix) != 0) return 0;
  std::size_t i = prefix.size(), digits = 0;
  long pid = 0;
  for (; i < name.size() && name[i] >= '0' && name[i] <= '9' && digits < 9; ++i, ++digits) pid = pid * 10 + (name[i] - '0');
  const bool old_form = i == name.size();
  const bool new_form = i + 7 == name.size() && name[i] == '.';
  return digits > 0 && (old_form || new_form) ? static_cast<pid_t>(pid) : 0;
}

// The name of a temporary file of `target` up to its six random characters.
std::string TemporaryPrefix(const std::string& target) {
  return target + kTemporaryMark + std::to_string(::getpid()) + ".";
}

// A temporary file left behind, by a killed process or by a failed replace
// of this one that could not remove it: its creator no longer runs (or is
// this process) and nobody holds it (a writer holds its temporary file
// locked until the rename, which also guards one whose process id another
// machine or namespace gave it).
bool LeftBehind(const std::string& path, pid_t creator) {
  if (creator != ::getpid() && (::kill(creator, 0) == 0 || errno != ESRCH)) return false;
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0) return false;
  if (S_ISLNK(st.st_mode)) return true;  // removing a link never touches its target
  if (!S_ISREG(st.st_mode)) return false;
  int fd = TheFileSystem().Open(path, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0);
  if (fd < 0) return false;
  const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
  ::close(fd);
  return free;
}

void RemoveLeftoverTemporaries(const std::string& dir, const std::string& base) {
  ForEachEntry(dir, [&](const std::string& name) {
    const pid_t creator = TemporaryCreator(name, base);
    const std::string path = dir + "/" + name;
    if (creator > 0 && LeftBehind(path, creator)) TheFileSystem().Delete(path);
  });
}

// Gives the new file the mode, owner and group of the one it replaces (the
// group as far as this user may), or the mode of a new file for `readers`.
void KeepAttributes(int fd, const std::string& target, Readers readers) {
  struct stat st;
  if (::lstat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
    // Only root may hand the file to its owner; a member of its group may
    // still give it the group. Otherwise it becomes this user's.
    const bool kept = ::fchown(fd, st.st_uid, st.st_gid) == 0 || ::fchown(fd, static_cast<uid_t>(-1), st.st_gid) == 0;
    (void)kept;
    ::fchmod(fd, st.st_mode & 07777);
    return;
  }
  ::fchmod(fd, NewFileMode(readers));
}

}  // namespace

void ReplaceFileInBlocks(const std::string& name, const std::function<void(OpenFile&)>& fill, Readers readers) {
  const std::string target = TrustedTarget(FindFile(name));
  std::string dir, base;
  SplitPath(target, &dir, &base);
  RemoveLeftoverTemporaries(dir, base);
  // Created new and exclusively under a name nobody can guess, so a link
  // planted in the directory is never written through.
  std::string temp = TemporaryPrefix(target) + "XXXXXX";
  int fd = TheFileSystem().CreateTemporary(&temp);
  if (fd < 0) Fail("create a temporary file for", target, errno);
  ::flock(fd, LOCK_EX | LOCK_NB);
  try {
    OpenFile f(temp, fd);
    KeepAttributes(fd, target, readers);
    fill(f);
    f.Sync();
    if (TheFileSystem().Rename(temp, target) != 0) Fail("replace", target, errno);
  } catch (...) {
    // The replace's own failure is what is reported; a temporary that
    // cannot be removed now is removed by the next replace of the file.
    TheFileSystem().Delete(temp);
    throw;
  }
}

namespace {

// Whether a file of these attributes has the owner, group and mode a file
// of the game's that this process made new in `dir` would have.
bool HasNewFileAttributes(const struct stat& st, const std::string& dir) {
  struct stat d;
  if (::stat(dir.c_str(), &d) != 0) return false;
  const gid_t group = (d.st_mode & S_ISGID) != 0 ? d.st_gid : ::getegid();
  return st.st_uid == ::geteuid() && st.st_gid == group && (st.st_mode & 07777) == NewFileMode(Readers::kGame);
}

// A temporary name of `target` that nothing has: six random characters
// after the prefix, tried again while the name is taken.
std::string FreeTemporaryName(const std::string& target, const std::function<int(const std::string&)>& make) {
  static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = TemporaryPrefix(target);
    for (int i = 0; i < 6; ++i) name += kLetters[random() % (sizeof kLetters - 1)];
    if (make(name) == 0) return name;
    if (errno != EEXIST) return "";
  }
  return "";
}

}  // namespace

bool ReplaceFileByLink(OpenFile& source, const std::string& name) {
  // The name must be the file's own: link(2) would name a symbolic link
  // itself, not the file it points to.
  struct stat st;
  if (::lstat(source.name().c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  const FileIdentity identity{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
  const std::string target = TrustedTarget(FindFile(name));
  std::string dir, base;
  SplitPath(target, &dir, &base);
  if (identity != source.Identity() || !HasNewFileAttributes(st, dir)) return false;
  RemoveLeftoverTemporaries(dir, base);
  // The file's bytes on the disk before a second name makes them an
  // archive, as a copy's are before its rename.
  source.Sync();
  const std::string temp =
      FreeTemporaryName(target, [&](const std::string& n) { return TheFileSystem().Link(source.name(), n); });
  if (temp.empty()) return false;
  if (TheFileSystem().Rename(temp, target) != 0) {
    const int err = errno;
    TheFileSystem().Delete(temp);
    Fail("replace", target, err);
  }
  return true;
}

void ReplaceFile(const std::string& name, const std::string& bytes, Readers readers) {
  ReplaceFileInBlocks(name, [&](OpenFile& f) { f.WriteAt(0, bytes); }, readers);
}

void AppendInBlocks(const OpenFile& from, std::int64_t size, OpenFile& to,
                    const std::function<void(std::string_view)>& each_block) {
  // The disk writes what is copied while the copy goes on.
  constexpr std::size_t kWriteBackBytes = 8 * 1024 * 1024;
  std::size_t not_started = 0;
  std::string block;
  for (std::int64_t at = 0; at < size;) {
    block.resize(static_cast<std::size_t>(std::min<std::int64_t>(size - at, kRecordBlockBytes)));
    from.ReadInto(at, block.data(), block.size());
    if (each_block) each_block(block);
    to.Append(block);
    at += static_cast<std::int64_t>(block.size());
    not_started += block.size();
    if (not_started >= kWriteBackBytes) {
      to.StartWriteBack();
      not_started = 0;
    }
  }
}

void CopyFileInBlocks(const std::string& source, const std::string& target, Share share) {
  const OpenFile from(source, OpenFile::kRead, share);
  CopyFileInBlocks(from, target);
}

void CopyFileInBlocks(const OpenFile& from, const std::string& target) {
  ReplaceFileInBlocks(target, [&](OpenFile& to) { AppendInBlocks(from, from.Size(), to); });
}

bool CreateNewFile(const std::string& name, const std::string& bytes) {
  const int fd = TheFileSystem().Open(name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kGameFileMode);
  if (fd < 0 && errno == EEXIST) return false;
  if (fd < 0) Fail("create", name, errno);
  OpenFile f(name, fd);
  f.Append(bytes);
  return true;
}

bool SameContents(const std::string& a, const std::string& b, Share share) {
  const OpenFile first(a, OpenFile::kRead, share);
  const OpenFile second(b, OpenFile::kRead, share);
  return SameContents(first, second);
}

bool SameContents(const OpenFile& first, const OpenFile& second) {
  const std::int64_t size = first.Size();
  if (second.Size() != size) return false;
  std::string x, y;
  for (std::int64_t at = 0; at < size; at += static_cast<std::int64_t>(x.size())) {
    x.resize(static_cast<std::size_t>(std::min<std::int64_t>(size - at, kRecordBlockBytes)));
    y.resize(x.size());
    first.ReadInto(at, x.data(), x.size());
    second.ReadInto(at, y.data(), y.size());
    if (x != y) return false;
  }
  return true;
}

}  // namespace qd
