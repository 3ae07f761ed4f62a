// Which tokens of a recorded stream change nothing the caller sees. The
// stream is cut into segments, each ending where the game waits for a key;
// what the caller sees there (and the colours in force at the very end) is
// what must not change. A segment may start by forgetting the screen, so
// that only what it draws itself counts: a token found dead there is dead
// whatever the screen showed before, not only in the hand recorded.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "caller_screen.h"

namespace qd::bench {

struct StreamSegment {
  std::size_t end_token;  // tokens [previous end, end_token)
  bool forget_first;
};

// Where the colours in force are forgotten before a token: where a screen
// starts, so that no edit of one screen relies on how another one ends.
using ColourBreaks = std::vector<bool>;

class DeadTokens {
 public:
  DeadTokens(std::string_view stream, const std::vector<Token>& tokens, std::vector<StreamSegment> segments,
             ColourBreaks breaks);

  // Tries each group in turn: its tokens are left out, and stay out when the
  // caller sees the same at every wait. A group is one token, or the same
  // token of every showing of one screen (an edit of the screen's source).
  void Try(const std::vector<std::vector<std::size_t>>& groups);

  bool dead(std::size_t k) const { return dead_[k]; }

 private:
  void Play(CallerScreen& screen, std::size_t k) const;
  std::size_t SegmentOf(std::size_t k) const;
  // Plays the stream as it now is; notes each segment's starting screen.
  void Replay();
  // With the tokens now dead, which differ from before in segments
  // `from` to `last_changed`.
  bool SameAtEveryWait(std::size_t from, std::size_t last_changed) const;

  std::string_view stream_;
  const std::vector<Token>& tokens_;
  std::vector<StreamSegment> segments_;
  ColourBreaks breaks_;
  std::vector<bool> dead_;
  std::vector<CallerScreen> starts_;  // the screen as each segment starts, forgetting done
  std::vector<CallerScreen> waits_;   // what the caller sees at each wait, all tokens played
};

}  // namespace qd::bench
