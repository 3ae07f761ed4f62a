// The sysop's keyboard. Ordinary keys come as one character; named keys
// (cursor, function and editing keys) as their key texts (key.h).
#pragma once

#include <deque>
#include <string>

namespace qd {

class Keyboard {
 public:
  virtual ~Keyboard() = default;
  // The next key, or an empty text when none is waiting. Never waits.
  virtual std::string ReadKey() = 0;
  // A descriptor to poll for keys, or -1 when there is none.
  virtual int PollFd() const = 0;
};

// No keyboard (headless console): no key ever arrives.
class NoKeyboard : public Keyboard {
 public:
  std::string ReadKey() override { return ""; }
  int PollFd() const override { return -1; }
};

// Keys queued by tests. An empty key is a gap: one read finds no key there,
// as when the sysop types after the door has started waiting.
class ScriptedKeyboard : public Keyboard {
 public:
  void Type(const std::string& key) { keys_.push_back(key); }
  void Gap() { keys_.push_back(""); }
  std::string ReadKey() override {
    if (keys_.empty()) return "";
    std::string k = keys_.front();
    keys_.pop_front();
    return k;
  }
  int PollFd() const override { return -1; }
  bool Empty() const { return keys_.empty(); }

 private:
  std::deque<std::string> keys_;
};

// Extended key texts.
inline std::string ExtendedKey(char scan) { return std::string(1, '\0') + scan; }

}  // namespace qd
