// The common part of every line that is a file descriptor (serial device,
// pseudo-terminal, pipe, socket): reads that never wait, a receive buffer,
// sends that drop their bytes once the caller is gone, and the carrier.
#pragma once

#include <deque>
#include <string>

#include "door/line/line.h"

namespace qd {

class FdLine : public Line {
 public:
  // Input comes from `in_fd`, output goes to `out_fd` (often the same).
  FdLine(int in_fd, int out_fd);

  // Lost on end of file, a hang-up or error on the descriptor, a failed
  // write, the DCD signal low where the device has one, or SIGHUP/SIGTERM.
  bool CarrierLost() override;
  bool CharWaiting() override;
  int ReadChar() override;
  void Send(const std::string& bytes) override;
  void Flush() override;
  // Restores what the door changed; the descriptors are the BBS's and stay
  // open unless a subclass opened them itself.
  void Close() override;
  int PollFd() const override;

 protected:
  // Hooks for the kinds of line: bytes as they arrive and as they leave,
  // and the release of what the kind changed (called once, by Close).
  virtual std::string Incoming(const std::string& bytes) { return bytes; }
  virtual std::string Outgoing(const std::string& bytes) { return bytes; }
  virtual void Release(bool carrier_lost) { (void)carrier_lost; }
  bool lost() const { return lost_; }

 private:
  // Moves whatever has arrived into the buffer without waiting.
  void Fill();
  bool DcdLow() const;

  int in_fd_, out_fd_;
  bool has_dcd_ = false;
  bool lost_ = false;
  bool closed_ = false;
  std::deque<unsigned char> buffer_;
  std::string queued_;  // sent, not yet written
};

}  // namespace qd
