#include "common/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "common/errors.h"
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

[[noreturn]] void Fail(const std::string& what, int err) {
  throw RunTimeError(ErrorNumberFromErrno(err), what + ": " + std::strerror(err));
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

template <typename Fn>
void ForEachEntry(const std::string& dir, Fn fn) {
  DIR* d = opendir(dir.c_str());
  if (!d) return;
  while (dirent* e = readdir(d)) {
    std::string n = e->d_name;
    if (n != "." && n != "..") fn(n);
  }
  closedir(d);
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
  struct stat st;
  if (::stat(FindFile(name).c_str(), &st) != 0) return -1;
  return st.st_size;
}

void DeleteFile(const std::string& name) {
  if (::unlink(FindFile(name).c_str()) != 0 && errno != ENOENT) Fail("delete " + name, errno);
}

void RenameFile(const std::string& from, const std::string& to) {
  if (::rename(FindFile(from).c_str(), FindFile(to).c_str()) != 0) Fail("rename " + from, errno);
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
  int flags = mode == kRead ? O_RDONLY : (O_RDWR | O_CREAT);
  if (mode == kAppend) flags |= O_APPEND;
  fd_ = ::open(name_.c_str(), flags | O_CLOEXEC, 0644);
  if (fd_ < 0) Fail("open " + name_, errno);
  try {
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
    case Share::kDenyWrite: lock = mode_ == kRead ? LOCK_SH : LOCK_EX; break;
    case Share::kExclusive: lock = LOCK_EX; break;
  }
  if (lock != 0 && ::flock(fd_, lock | LOCK_NB) != 0) {
    int err = errno;
    Fail("lock " + name_, err == EWOULDBLOCK ? EWOULDBLOCK : err);
  }
}

void OpenFile::Unlock() {
  if (::flock(fd_, LOCK_UN) != 0) Fail("unlock " + name_, errno);
}

OpenFile::~OpenFile() {
  if (fd_ >= 0) ::close(fd_);
}

std::int64_t OpenFile::Size() const {
  struct stat st;
  if (::fstat(fd_, &st) != 0) Fail("stat " + name_, errno);
  return st.st_size;
}

FileIdentity OpenFile::Identity() const {
  struct stat st;
  if (::fstat(fd_, &st) != 0) Fail("stat " + name_, errno);
  return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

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
      Fail("read " + name_, errno);
    }
    if (r == 0) throw RunTimeError(kInputPastEnd, "read past end of " + name_);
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
    ssize_t w = ::pwrite(fd_, bytes.data() + done, bytes.size() - done, offset + static_cast<std::int64_t>(done));
    if (w < 0) {
      if (errno == EINTR) continue;
      Fail("write " + name_, errno);
    }
    done += static_cast<std::size_t>(w);
  }
}

void OpenFile::Append(const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t w = ::write(fd_, bytes.data() + done, bytes.size() - done);
    if (w < 0) {
      if (errno == EINTR) continue;
      Fail("append " + name_, errno);
    }
    done += static_cast<std::size_t>(w);
  }
}

void OpenFile::Truncate(std::int64_t size) {
  if (::ftruncate(fd_, size) != 0) Fail("truncate " + name_, errno);
}

void OpenFile::Sync() {
  if (::fsync(fd_) != 0) Fail("sync " + name_, errno);
}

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

std::vector<std::string> SplitLines(const std::string& bytes) {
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

void ReplaceFile(const std::string& name, const std::string& bytes) {
  std::string target = FindFile(name);
  std::string temp = target + ".~" + std::to_string(::getpid());
  {
    OpenFile f(temp, OpenFile::kReadWrite, Share::kNone);
    try {
      f.Truncate(0);
      f.WriteAt(0, bytes);
      f.Sync();
    } catch (...) {
      ::unlink(temp.c_str());
      throw;
    }
  }
  if (::rename(temp.c_str(), target.c_str()) != 0) {
    int err = errno;
    ::unlink(temp.c_str());
    Fail("replace " + target, err);
  }
}

void ReplaceFileInBlocks(const std::string& name, const std::function<void(OpenFile&)>& fill) {
  std::string target = FindFile(name);
  std::string temp = target + ".~" + std::to_string(::getpid());
  {
    OpenFile f(temp, OpenFile::kReadWrite, Share::kNone);
    try {
      f.Truncate(0);
      fill(f);
      f.Sync();
    } catch (...) {
      ::unlink(temp.c_str());
      throw;
    }
  }
  if (::rename(temp.c_str(), target.c_str()) != 0) {
    int err = errno;
    ::unlink(temp.c_str());
    Fail("replace " + target, err);
  }
}

void CopyFileInBlocks(const std::string& source, const std::string& target, Share share) {
  OpenFile from(source, OpenFile::kRead, share);
  ReplaceFileInBlocks(target, [&](OpenFile& to) {
    const std::int64_t size = from.Size();
    std::string block;
    for (std::int64_t at = 0; at < size;) {
      block.resize(static_cast<std::size_t>(std::min<std::int64_t>(size - at, kRecordBlockBytes)));
      from.ReadInto(at, block.data(), block.size());
      to.Append(block);
      at += static_cast<std::int64_t>(block.size());
    }
  });
}

}  // namespace qd
