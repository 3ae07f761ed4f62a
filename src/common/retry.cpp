#include "common/retry.h"

namespace qd {
namespace {
ErrorHandler& Handler() {
  static ErrorHandler handler;
  return handler;
}
int g_sharing_retries = 0;
}  // namespace

void InstallErrorHandler(ErrorHandler handler) { Handler() = std::move(handler); }

void HandleFailure(const RunTimeError& e) {
  if (!Handler()) throw e;
  Handler()(e);
}

void ResetSharingRetries() { g_sharing_retries = 0; }
int CountSharingRetry() { return ++g_sharing_retries; }

}  // namespace qd
