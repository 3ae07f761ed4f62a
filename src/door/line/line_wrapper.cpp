/*
 * Fills the key queue from the wrapped line one byte at a time, stopping once any key is ready,
 * then hands keys out singly from its front.
 */
#include "door/line/line_wrapper.h"

namespace qd {

bool LineWrapper::CharWaiting() {
  while (keys_.empty() && inner_->CharWaiting()) {
    const int c = inner_->ReadChar();
    if (c < 0) break;
    const std::string keys = Incoming(static_cast<unsigned char>(c));
    keys_.insert(keys_.end(), keys.begin(), keys.end());
  }
  return !keys_.empty();
}

int LineWrapper::ReadChar() {
  if (!CharWaiting()) return -1;
  const int c = keys_.front();
  keys_.pop_front();
  return c;
}

}  // namespace qd
