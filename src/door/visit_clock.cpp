#include "door/visit_clock.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "door/config.h"
#include "door/keys.h"
#include "door/line_control.h"
#include "door/platform.h"
#include "door/terminal.h"

namespace qd {


void NoteInput() { TheVisitClock().last_input = TheClock().Monotonic(); }

double IdleSeconds() { return TheClock().Monotonic() - TheVisitClock().last_input; }

double SecondsToNextDeadline() {
  const VisitClock& c = TheVisitClock();
  double next = kNoDeadline;
  auto consider = [&next](double seconds) {
    if (seconds > 0 && seconds < next) next = seconds;
  };
  // The minutes left (of the time left rounded to whole seconds, halves
  // away from zero) change just after the time left passes half a second
  // before a whole minute; the last such change, to -1, ends the visit.
  const double to_change = c.end - TheClock().Monotonic() + 0.5;
  consider(to_change - 60 * std::floor(to_change / 60) + kJustAfter);
  if (CallerConnected()) consider(kIdleLimitSeconds - IdleSeconds());
  consider(SecondsUntilCallerGivenUp());
  consider(SecondsUntilCarrierLook());
  consider(SecondsUntilEscapeWaitEnds());
  return next;
}

namespace {

// Far below any count of minutes left a visit reaches: the minutes shown
// before the first refresh.
constexpr std::int16_t kMinutesNeverShown = -32768;

}  // namespace

int GrantedMinutes(int minutes) {
  // A grant of fewer than none is none: the time has run out.
  return std::clamp(minutes, 0, kMaxVisitMinutes);
}

void SetTimeLimit(int minutes) {
  VisitClock& c = TheVisitClock();
  c.seconds_left = 60 * GrantedMinutes(minutes) - 5;
  // The cut before midnight is a matter of the time of day; from here on
  // the time left runs down on the monotonic clock.
  double to_midnight = 86400 - TheClock().SecondsSinceMidnight() - 5;
  auto d = static_cast<std::int32_t>(std::lround(to_midnight));
  if (d < c.seconds_left && TheDoorConfig().multi_node) {
    c.time_adjustment = static_cast<std::int32_t>(std::lround(to_midnight / 60));
    c.seconds_left = d;
  } else {
    c.time_adjustment = 0;
  }
  c.start = TheClock().Monotonic();
  c.end = c.start + c.seconds_left;
  c.minutes_left = static_cast<std::int16_t>(std::floor(c.seconds_left / 60.0));
  // The first refresh writes the minutes, whatever they are (-1 when none
  // was granted).
  c.minutes_shown = kMinutesNeverShown;
}

}  // namespace qd
