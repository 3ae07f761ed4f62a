// Keys for the sysop's tools in unit tests: a script of keys that, once it
// is used up, throws OutOfKeys instead of waiting for ever, so a test can
// stop a tool at any point and look at the screen. Keys may be held back
// until the fake clock's monotonic reading reaches a time (a pause that a
// key would end); a wait with no deadline moves that clock on by a day.
#pragma once

#include <deque>
#include <string>

#include "common/errors.h"
#include "door/clock.h"
#include "door/console/keyboard.h"

namespace qd::test {

struct OutOfKeys {};

class KeyScript : public Keyboard {
 public:
  explicit KeyScript(Clock* clock = nullptr, double from = 0) : clock_(clock), from_(from) {}

  // Ordinary keys, one character each.
  KeyScript& Type(const std::string& text) {
    for (char c : text) keys_.push_back(Key(c));
    return *this;
  }
  // A named key (Up, Down, Ctrl+Left ...).
  KeyScript& Named(NamedKey key, int times = 1) {
    for (int i = 0; i < times; ++i) keys_.push_back(key);
    return *this;
  }
  KeyScript& Esc() {
    keys_.push_back(kEscKey);
    return *this;
  }
  KeyScript& Enter(int times = 1) {
    for (int i = 0; i < times; ++i) keys_.push_back(kEnterKey);
    return *this;
  }

  Key ReadKey() override {
    if (clock_ != nullptr && clock_->Monotonic() < from_) return {};
    if (keys_.empty()) throw OutOfKeys{};
    const Key k = keys_.front();
    keys_.pop_front();
    return k;
  }
  int PollFd() const override { return -1; }

 private:
  Clock* clock_;
  double from_;
  std::deque<Key> keys_;
};

// Runs a tool until the script runs out (true) or the program ends (false).
template <typename Tool>
bool RunUntilKeysRunOut(Tool tool) {
  try {
    tool();
  } catch (const OutOfKeys&) {
    return true;
  } catch (const ProgramExit&) {
    return false;
  }
  return false;
}

}  // namespace qd::test
