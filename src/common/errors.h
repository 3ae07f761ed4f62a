// Run-time failures and the end of the program, as exceptions.
#pragma once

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

class RunTimeError : public std::runtime_error {
 public:
  explicit RunTimeError(int number, const std::string& what = "")
      : std::runtime_error(what.empty() ? "run-time error " + std::to_string(number) : what),
        number_(number) {}
  int number() const { return number_; }

 private:
  int number_;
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
