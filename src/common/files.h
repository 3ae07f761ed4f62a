// The file system as the game uses it: names found in any case, DOS-style
// sharing modes as flock locks, whole-record reads and writes, line files,
// and whole-file replacement by rename. Every failure is a RunTimeError with
// the game's error number (a sharing conflict is 70). The calls that open,
// write, sync, rename, delete or list go through TheFileSystem()
// (common/file_system.h), where a test can put a disk that fills up, tears
// a write or keeps a file it was told to delete.
//
// These helpers decide two things for every file the door writes:
//   - The mode of a new file: the game's own files are for the door's user
//     and group alone (kGameFileMode), so no other local user can read the
//     players' records or hold a lock on them; a file that others read
//     (Readers::kEveryone) gets 0644. The umask takes away from both. A
//     file that is replaced keeps the mode, owner and group it had.
//   - Symbolic links: a file is written through a link only when the link
//     is one another user could not have planted: it belongs to the door's
//     user or root and lies in a directory that only the door's user, its
//     group or root may write (so not in a sticky shared directory such as
//     /tmp). Any other link is error 70 and nothing is written. Nothing is
//     ever created through a link.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace qd {

// The mode of a new file of the game's own, before the umask.
inline constexpr unsigned kGameFileMode = 0660;

// Who reads a file besides the door, which decides a new file's mode.
enum class Readers {
  kGame,      // the game's own files: kGameFileMode
  kEveryone,  // files the BBS shows or the sysop hands on (bulletins, the
              // configuration, the shipped data): 0644
};

// How a file is shared with other nodes while it is open.
enum class Share {
  kNone,       // single-node operation: no lock
  kShared,     // others may read and write alongside (shared flock)
  kDenyWrite,  // others may read but not write (exclusive flock for writers)
  kExclusive,  // nobody else may open it (exclusive flock)
};

// The name of an existing file matching `name` without regard to case (an
// exact match wins); `name` itself when none exists. A directory part of
// `name` is used as it stands.
std::string FindFile(const std::string& name);
bool FileExists(const std::string& name);
std::int64_t FileSize(const std::string& name);  // -1 when missing
void DeleteFile(const std::string& name);         // missing is fine
void RenameFile(const std::string& from, const std::string& to);
// Makes the directory `path` and its missing parents (mode 0777 less the
// umask); one already there is fine, a name that is no directory is error
// 76.
void MakeDirectories(const std::string& path);
// Deletes every file of the working directory whose name matches `pattern`
// ("*" and "?" wildcards) without regard to case.
void DeleteMatching(const std::string& pattern);
// Names in the working directory matching `pattern`, without regard to case.
std::vector<std::string> ListMatching(const std::string& pattern);
bool WildcardMatch(const std::string& pattern, const std::string& name);

// Which file an open file is: a name can be given to a new file meanwhile.
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  bool operator==(const FileIdentity&) const = default;
};

// A file open with a sharing mode; closed (and unlocked) by the destructor.
class OpenFile {
 public:
  // kReadArrived reads a file another program left where others may put
  // files (the mailer's inbound): a symbolic link is not followed, a FIFO
  // is not waited for, and only a regular file is opened (error 70, with
  // what the name is, for anything else).
  enum Mode { kRead, kReadWrite, kAppend, kReadArrived };
  // Opens `name` (found in any case). kReadWrite and kAppend create a
  // missing file (a file of the game's own); kRead of a missing file is
  // error 53. A file opened for writing is reached through a symbolic link
  // only when the link can be trusted (above).
  OpenFile(const std::string& name, Mode mode, Share share);
  // Takes over `fd`, open on the file `name`.
  OpenFile(std::string name, int fd);
  ~OpenFile();
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;

  std::int64_t Size() const;
  FileIdentity Identity() const;
  // Both are open on the same file (not merely on the same name: a file
  // renamed or deleted and made again is another file).
  bool SameFileAs(const OpenFile& other) const;
  // Reads exactly `n` bytes at `offset`; a short read is error 62.
  std::string ReadAt(std::int64_t offset, std::size_t n) const;
  void ReadInto(std::int64_t offset, char* out, std::size_t n) const;
  std::string ReadAll() const;
  void WriteAt(std::int64_t offset, const std::string& bytes);
  void Append(std::string_view bytes);
  void Truncate(std::int64_t size);
  void Sync();
  // Starts writing what has been written so far to the disk, without
  // waiting for it: the Sync() that ends a long write then has little left
  // to wait for. Only a hint; a failure is left for Sync() to report.
  void StartWriteBack();
  // Gives up the sharing lock, and takes it again (a conflict is error 70):
  // a file kept open across a wait for the caller, read now and then, holds
  // no other node out while it waits.
  void Unlock();
  void Lock(Share share);
  // Takes a write lock on the bytes [offset, offset + length) without
  // waiting; false when another open of the file holds any of them. The
  // lock belongs to this open of the file (an open file description lock):
  // it is released when the file is closed or the process ends however it
  // ends, it holds against another open in the same process too, and a
  // program the process runs does not inherit it (the file is closed on
  // exec). The file must be open for writing; the bytes need not exist.
  bool TryLockRange(std::int64_t offset, std::int64_t length);
  // Gives up this open's lock on the bytes [offset, offset + length).
  void UnlockRange(std::int64_t offset, std::int64_t length);
  // Whether another open of the file (in this process or any other) holds
  // a lock on any of the bytes [offset, offset + length).
  bool RangeLockedElsewhere(std::int64_t offset, std::int64_t length) const;
  const std::string& name() const { return name_; }

 private:
  std::string name_;
  Mode mode_;
  int fd_ = -1;
};

// Record files are read and written a block of whole records at a time, a
// block being about this many bytes: a pass over a large file makes few
// system calls, and its memory stays the same whatever the file's size.
inline constexpr std::size_t kRecordBlockBytes = 128 * 1024;

// A random-access file of fixed-length records numbered from 1, no header.
// Its record count is its length divided by the record length; a partial
// tail is never read as a record.
class RecordFile {
 public:
  RecordFile(const std::string& name, std::size_t record_length, Share share, bool writable = true);
  std::int64_t Count() const;
  std::string Read(std::int64_t n) const;  // record n, whole
  void Write(std::int64_t n, const std::string& record);
  std::int64_t Append(const std::string& record);  // returns its number
  std::vector<std::string> ReadAllRecords() const;
  // Passes over records `first` to the last (counted as the pass starts) in
  // file order, reading a block at a time. `visit(number, bytes)` sees each
  // record where it lies in the block (valid until it returns) and returns
  // false to end the pass. Returns the number of the record at which it
  // ended, 0 when it saw them all. (A template, so that the visit of every
  // record of a large file is compiled in.)
  template <typename Visit>
  std::int64_t Scan(Visit&& visit, std::int64_t first = 1) const {
    const std::int64_t count = Count();
    const std::size_t length = length_;
    std::string block;
    for (std::int64_t n = first < 1 ? 1 : first; n <= count;) {
      const std::int64_t in_block = ReadBlock(n, count, &block);
      const char* record = block.data();
      for (std::int64_t i = 0; i < in_block; ++i, ++n, record += length)
        if (!visit(n, std::string_view(record, length))) return n;
    }
    return 0;
  }
  std::size_t record_length() const { return length_; }
  OpenFile& file() { return file_; }
  const OpenFile& file() const { return file_; }

 private:
  // Reads records `n` onwards into `block`: a block's worth, none after
  // record `count`. Returns how many.
  std::int64_t ReadBlock(std::int64_t n, std::int64_t count, std::string* block) const;

  OpenFile file_;
  std::size_t length_;
};

// Writes whole records one after another at the current position of a
// file (the start of a file just created), a block at a time. Flush()
// writes the last part block; nothing is written by destruction, so a pass
// that fails leaves no part of its last block behind unseen.
class RecordWriter {
 public:
  RecordWriter(OpenFile* file, std::size_t record_length);
  void Add(std::string_view record);
  void Flush();

 private:
  OpenFile* file_;
  std::string block_;
  std::size_t limit_;
};

// Text files: lines end in CR LF when written; a bare LF, a CR LF or a lone
// trailing CR all end a line when read, and a byte-order mark at the start
// is no part of the first line.
std::vector<std::string> ReadLines(const std::string& name, Share share);
std::vector<std::string> SplitLines(const std::string& bytes);
void AppendLines(const std::string& name, const std::vector<std::string>& lines, Share share);

// Writes `bytes` to a temporary file beside `name` and renames it over
// `name`, so a reader sees the old file or the new one, never half of one.
// A symbolic link that can be trusted (above) is followed: the file it
// points to is replaced and the link stays; any other link is error 70 and
// nothing changes. The new file keeps the mode, owner and group of the old
// one; a file made new gets the mode `readers` asks for. The temporary file
// is created exclusively under an unpredictable name; temporary files of
// `name` left behind (by killed processes, or by a failed replace that could
// not remove its own) are removed.
void ReplaceFile(const std::string& name, const std::string& bytes, Readers readers = Readers::kGame);
// ReplaceFile for contents too large to hold at once: `fill` writes them
// into the temporary file from its start (in blocks), which is then synced
// and renamed over `name`, in the same safe way.
void ReplaceFileInBlocks(const std::string& name, const std::function<void(OpenFile&)>& fill,
                         Readers readers = Readers::kGame);
// Replaces `target` (a file of the game's own) with a copy of `source`
// (opened under `share`, or the file open as `from`), copied a block at a
// time.
void CopyFileInBlocks(const std::string& source, const std::string& target, Share share);
void CopyFileInBlocks(const OpenFile& from, const std::string& target);
// Replaces `name` (a file of the game's own) with a second name of the
// file open as `source`, in the same safe way as ReplaceFile: synced, then
// linked under a temporary name and renamed. Only when the file has the
// owner, group and mode a copy made new would have; false, with nothing
// changed, when it has not or the file system gives no second names (a
// copy is then the way). Both names are one file: only for a file nothing
// writes into in place while both stand.
bool ReplaceFileByLink(OpenFile& source, const std::string& name);
// Appends the first `size` bytes of `from` to `to` a block at a time (a
// short file is error 62), starting the disk writes as it goes;
// `each_block`, when given, sees every block.
void AppendInBlocks(const OpenFile& from, std::int64_t size, OpenFile& to,
                    const std::function<void(std::string_view)>& each_block = {});
// Makes the file `name` (of the game's own) holding `bytes`, unless a file
// or a link of that name is there already: false then.
bool CreateNewFile(const std::string& name, const std::string& bytes);
// Whether the two files hold the same bytes (both opened under `share`),
// compared a block at a time.
bool SameContents(const std::string& a, const std::string& b, Share share);
bool SameContents(const OpenFile& first, const OpenFile& second);
// Whole file into memory (shared lock when asked).
std::string ReadWholeFile(const std::string& name, Share share);

}  // namespace qd
