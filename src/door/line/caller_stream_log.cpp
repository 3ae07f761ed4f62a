/*
 * When the environment variable names a file, collects the start, whole and sent byte runs as
 * records in a buffer and appends that buffer to the file at each flush. Each flush writes one
 * chunk: the process id and the buffer's byte length as PutFixed32 fields, then the records, each
 * a kind byte, a PutFixed32 length and the bytes.
 */
#include "door/line/caller_stream_log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>

#include "common/coding.h"
#include "common/file_system.h"

namespace qd {
namespace {

class CallerStreamFile : public CallerStreamLog {
 public:
  // The start record goes into the buffer on opening, so the first flush carries it.
  explicit CallerStreamFile(int fd) : fd_(fd) { Record(kStreamStart, ""); }
  ~CallerStreamFile() override { close(fd_); }

  void Whole(const std::string& bytes) override { Record(kStreamWhole, bytes); }
  void Sent(const std::string& bytes) override { Record(kStreamSent, bytes); }
  void Flushed() override {
    std::string chunk;
    PutFixed32(&chunk, static_cast<std::int32_t>(getpid()));
    // This counts the bytes of the buffered records, not the records themselves.
    PutFixed32(&chunk, static_cast<std::int32_t>(records_.size()));
    chunk += records_;
    records_.clear();
    for (std::size_t done = 0; done < chunk.size();) {
      const long n = TheFileSystem().Write(fd_, chunk.data() + done, chunk.size() - done);
      // A failed or empty write drops the rest of this chunk; the buffer is already cleared, so
      // those records are not written later.
      if (n <= 0) return;
      done += static_cast<std::size_t>(n);
    }
  }

 private:
  void Record(char kind, const std::string& bytes) {
    records_.push_back(kind);
    PutFixed32(&records_, static_cast<std::int32_t>(bytes.size()));
    records_ += bytes;
  }

  int fd_;
  std::string records_;
};

}  // namespace

std::unique_ptr<CallerStreamLog> OpenCallerStreamLogFromEnvironment() {
  const char* path = std::getenv(kCallerStreamsVariable);
  // An unset or empty variable means no log, and the caller gets null.
  if (path == nullptr || *path == '\0') return nullptr;
  // The harness makes the file; the door only appends to it.
  const int fd = TheFileSystem().Open(path, O_WRONLY | O_APPEND | O_CLOEXEC, 0);
  // A file that cannot be opened also gives no log rather than a failure.
  if (fd < 0) return nullptr;
  return std::make_unique<CallerStreamFile>(fd);
}

}  // namespace qd
