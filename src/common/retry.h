// The one retry helper. Every file operation of the game runs through
// RunFileStep: a run-time failure goes to the installed error handler, which
// either returns (a sharing conflict with another node was waited for: the
// step runs again) or ends the program by throwing ProgramExit. Only a lock
// another node holds is waited for (RunTimeError::HeldByAnother).
#pragma once

#include <functional>

#include "common/errors.h"

namespace qd {

// The handler of run-time failures. It returns to have the failed step tried
// again; it throws (ProgramExit, or the RunTimeError itself) to give up.
using ErrorHandler = std::function<void(const RunTimeError&)>;

// Installs the handler; an empty one (the default) rethrows every failure.
void InstallErrorHandler(ErrorHandler handler);
void HandleFailure(const RunTimeError& e);

// How many times a step that found its file locked by another node is
// tried again, a second apart, before the failure is reported (the door's
// handler counts them: ResetSharingRetries in door/error_handler.h).
inline constexpr int kSharingRetries = 25;

template <typename Fn>
auto RunFileStep(Fn&& fn) -> decltype(fn()) {
  for (;;) {
    try {
      return fn();
    } catch (const RunTimeError& e) {
      HandleFailure(e);
    }
  }
}

}  // namespace qd
