// Run-time failures and the end of the program, as exceptions.
#pragma once

#include <cerrno>
#include <stdexcept>
#include <string>

namespace qd {

// Numbered run-time failures: every file and device failure carries one of
// these numbers to the single error handler.
enum ErrorNumber : int {
  kIllegalFunctionCall = 5,
  kOverflow = 6,
  kFileNotFound = 53,
  kDeviceIoError = 57,
  kInputPastEnd = 62,
  kBadFileName = 64,
  kPermissionDenied = 70,
  kPathNotFound = 76,
  kDoorError = 255,
};

// What a failure on a file concerns: the file's name as it was opened, what
// was being done to it ("open for writing", "lock", "write") and the
// system's error number. It travels with the RunTimeError from the one
// place files are opened to the one error handler, which names the file.
struct FileFault {
  std::string file;
  std::string operation;
  int os_error = 0;
};

class RunTimeError : public std::runtime_error {
 public:
  explicit RunTimeError(int number, const std::string& what = "")
      : std::runtime_error(what.empty() ? "run-time error " + std::to_string(number) : what),
        number_(number) {}
  RunTimeError(int number, const std::string& what, FileFault fault)
      : std::runtime_error(what), number_(number), fault_(std::move(fault)) {}
  int number() const { return number_; }
  // Empty file name when the failure concerns no file.
  const FileFault& fault() const { return fault_; }
  // A lock another process holds (another node's sharing mode): the one
  // failure that passes by itself, so the one worth waiting for. A
  // permission, a missing directory or a full disk stays as it is.
  bool HeldByAnother() const { return fault_.os_error == EWOULDBLOCK || fault_.os_error == EAGAIN; }

 private:
  int number_;
  FileFault fault_;
};

// Thrown wherever the program ends (closing procedure, error report, tools);
// caught only in main, which returns the status. Destructors close files on
// the way out.
struct ProgramExit {
  int status = 0;
};

// Maps an errno value to the run-time error number it stands for.
int ErrorNumberFromErrno(int err);

}  // namespace qd
