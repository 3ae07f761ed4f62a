#include "door/keys.h"

#include "door/clock.h"
#include "door/console/key_decoder.h"
#include "door/platform.h"

namespace qd {
namespace {

// How long an ESC from the caller waits for the rest of a sequence: the
// bytes of one key arrive together, even over a slow modem, so a longer gap
// means the caller pressed Esc.
constexpr double kEscapeWait = 0.5;

}  // namespace

// The steering watcher types at the sysop's keyboard too.
Key ReadLocalKey() {
  const Key key = TheKeyboard().ReadKey();
  return key.empty() ? TakeWaitSourceKey() : key;
}

Key ReadLineKey() {
  LineKeys& keys = TheLineKeys();
  Line& line = TheLine();
  Key key = keys.decoder.Next();
  while (key.empty() && line.CharWaiting()) {
    const int c = line.ReadChar();
    if (c < 0) break;
    keys.decoder.Add(static_cast<unsigned char>(c));
    key = keys.decoder.Next();
  }
  if (!keys.decoder.Holding()) {
    keys.held_since = -1;
    return key;
  }
  const double now = TheClock().Monotonic();
  if (keys.held_since < 0) keys.held_since = now;
  if (key.empty() && now - keys.held_since >= kEscapeWait) {
    keys.decoder.EndWait();
    keys.held_since = -1;
    key = keys.decoder.Next();
  }
  return key;
}

Key ReadLineKeyNow() {
  TheLine().InputMayWait(true);
  return ReadLineKey();
}

double SecondsUntilEscapeWaitEnds() {
  const LineKeys& keys = TheLineKeys();
  if (keys.held_since < 0) return kNoDeadline;
  return keys.held_since + kEscapeWait - TheClock().Monotonic();
}

Key MenuKey(Key key) { return key.IsNamed() ? KeypadDigit(key) : key; }

}  // namespace qd
