/*
 * Holds one process-wide failure handler; HandleFailure calls it, or rethrows the failure when
 * none is installed.
 */
#include "common/retry.h"

namespace qd {
namespace {
ErrorHandler& Handler() {
  static ErrorHandler handler;
  return handler;
}
}  // namespace

void InstallErrorHandler(ErrorHandler handler) { Handler() = std::move(handler); }

void HandleFailure(const RunTimeError& e) {
  if (!Handler()) throw e;
  Handler()(e);
}

}  // namespace qd
