// The sysop's keyboard: ordinary keys and named keys (cursor, function and
// editing keys) alike come as Keys (key.h).
#pragma once

#include <deque>

#include "door/console/key.h"

namespace qd {

class Keyboard {
 public:
  virtual ~Keyboard() = default;
  // The next key, or no key when none is waiting. Never waits.
  virtual Key ReadKey() = 0;
  // A descriptor to poll for keys, or -1 when there is none.
  virtual int PollFd() const = 0;
};

// No keyboard (headless console): no key ever arrives.
class NoKeyboard : public Keyboard {
 public:
  Key ReadKey() override { return {}; }
  int PollFd() const override { return -1; }
};

// Keys queued by tests. An empty key is a gap: one read finds no key there,
// as when the sysop types after the door has started waiting.
class ScriptedKeyboard : public Keyboard {
 public:
  void Type(Key key) { keys_.push_back(key); }
  void Gap() { keys_.push_back(Key()); }
  Key ReadKey() override {
    if (keys_.empty()) return {};
    const Key k = keys_.front();
    keys_.pop_front();
    return k;
  }
  int PollFd() const override { return -1; }
  bool Empty() const { return keys_.empty(); }

 private:
  std::deque<Key> keys_;
};

}  // namespace qd
