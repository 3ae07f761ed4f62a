// Key encodings from the terminfo database: a terminal sends what its entry
// says, and that is what ncurses (the sysop's console) decodes.
#include <fcntl.h>
#include <unistd.h>

#include <map>
#include <mutex>

#include "harness/harness.h"

// term.h defines macros named after every capability; it comes last.
#include <curses.h>
#include <term.h>

namespace qd::test {
namespace {

// Enter, Escape and Tab have no row here because KeyBytes returns fixed bytes for them.
struct Capability {
  Key key;
  const char* name;
};

constexpr Capability kCapabilities[] = {
    {Key::Backspace, "kbs"}, {Key::Up, "kcuu1"},   {Key::Down, "kcud1"},  {Key::Left, "kcub1"},
    {Key::Right, "kcuf1"},   {Key::Home, "khome"}, {Key::End, "kend"},    {Key::PageUp, "kpp"},
    {Key::PageDown, "knp"},  {Key::Insert, "kich1"}, {Key::Delete, "kdch1"}, {Key::F1, "kf1"},
    {Key::F2, "kf2"},        {Key::F3, "kf3"},     {Key::F4, "kf4"},      {Key::F5, "kf5"},
    {Key::F6, "kf6"},        {Key::F7, "kf7"},     {Key::F8, "kf8"},      {Key::F9, "kf9"},
    {Key::F10, "kf10"},
};

using KeyMap = std::map<Key, std::string>;

KeyMap LoadKeys(const std::string& term) {
  KeyMap keys;
  int null_fd = open("/dev/null", O_WRONLY | O_CLOEXEC);
  // setupterm replaces the global cur_term, so the previous one is restored and the loaded one
  // freed.
  TERMINAL* previous = cur_term;
  int error = 0;
  // Passing &error makes setupterm return an error for an unknown type instead of ending the
  // program; the output goes to /dev/null, not the test's terminal.
  if (setupterm(term.c_str(), null_fd, &error) == OK) {
    TERMINAL* loaded = cur_term;
    for (const Capability& cap : kCapabilities) {
      const char* s = tigetstr(cap.name);
      // tigetstr returns null for an absent capability and (char*)-1 for a name that is not a
      // string capability.
      if (s != nullptr && s != reinterpret_cast<char*>(-1)) keys[cap.key] = s;
    }
    set_curterm(previous);
    del_curterm(loaded);
  }
  if (null_fd >= 0) close(null_fd);
  return keys;
}

}  // namespace

std::string KeyBytes(Key key, const std::string& term) {
  switch (key) {
    case Key::Enter: return "\r";
    case Key::Escape: return "\x1b";
    case Key::Tab: return "\t";
    default: break;
  }
  // The lock also serialises LoadKeys' changes to cur_term; a type that fails to load caches an
  // empty map, so each of its keys reads "".
  static std::mutex mutex;
  static std::map<std::string, KeyMap> cache;
  std::lock_guard<std::mutex> lock(mutex);
  auto it = cache.find(term);
  if (it == cache.end()) it = cache.emplace(term, LoadKeys(term)).first;
  auto found = it->second.find(key);
  return found == it->second.end() ? std::string() : found->second;
}

}  // namespace qd::test
