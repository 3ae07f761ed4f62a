/*
 * Decides group by group which tokens can be left out of a recorded stream while the caller sees
 * the same at every wait. The constructor replays the whole stream once. From the starting screens
 * that replay notes, it plays each segment to record the screen at each wait with no token dead.
 * Try marks a group dead, replays from the first segment the group touches, and keeps the marks
 * only when every wait still matches.
 */
#include "dead_tokens.h"

#include <algorithm>

namespace qd::bench {

DeadTokens::DeadTokens(std::string_view stream, const std::vector<Token>& tokens, std::vector<StreamSegment> segments,
                       ColourBreaks breaks)
    : stream_(stream), tokens_(tokens), segments_(std::move(segments)), breaks_(std::move(breaks)), dead_(tokens.size(), false) {
  Replay();
  std::size_t k = 0;
  for (std::size_t s = 0; s < segments_.size(); ++s) {
    CallerScreen screen = starts_[s];
    for (; k < segments_[s].end_token; ++k) Play(screen, k);
    waits_.push_back(screen);
  }
}

// A dead character leaves its cell alone but still moves the cursor on, as
// the move that would replace it does.
void DeadTokens::Play(CallerScreen& screen, std::size_t k) const {
  // Colours are forgotten at a break whether or not the token is dead.
  if (breaks_[k]) screen.ForgetColours();
  // A dead token other than text is not played at all.
  if (!dead_[k] || tokens_[k].kind == Token::kText) screen.Play(stream_, tokens_[k], dead_[k]);
}

std::size_t DeadTokens::SegmentOf(std::size_t k) const {
  std::size_t s = 0;
  while (s + 1 < segments_.size() && segments_[s].end_token <= k) ++s;
  return s;
}

void DeadTokens::Replay() {
  starts_.clear();
  CallerScreen screen;
  std::size_t k = 0;
  for (const StreamSegment& seg : segments_) {
    if (seg.forget_first) screen.Forget();
    starts_.push_back(screen);
    for (; k < seg.end_token; ++k) Play(screen, k);
  }
}

bool DeadTokens::SameAtEveryWait(std::size_t from, std::size_t last_changed) const {
  CallerScreen screen = starts_[from];
  // The first token of segment `from`.
  std::size_t k = from == 0 ? 0 : segments_[from - 1].end_token;
  for (std::size_t s = from; s < segments_.size(); ++s) {
    if (s > from && segments_[s].forget_first) screen.Forget();
    for (; k < segments_[s].end_token; ++k) Play(screen, k);
    if (!screen.SameView(waits_[s])) return false;
    // From the same state on, the rest plays as it did.
    if (s >= last_changed && screen.SameState(waits_[s])) return true;
  }
  // Every segment up to the last was played without the state matching, so the colours in force at
  // the end differ.
  return false;
}

void DeadTokens::Try(const std::vector<std::vector<std::size_t>>& groups) {
  for (const std::vector<std::size_t>& group : groups) {
    if (group.empty()) continue;
    for (std::size_t k : group) dead_[k] = true;
    const auto [first, last] = std::minmax_element(group.begin(), group.end());
    if (SameAtEveryWait(SegmentOf(*first), SegmentOf(*last))) {
      // Refreshes starts_ so that later groups are tried with this group left out. waits_ keeps
      // the screens with every token played.
      Replay();
    } else {
      for (std::size_t k : group) dead_[k] = false;
    }
  }
}

}  // namespace qd::bench
