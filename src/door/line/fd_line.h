// The common part of every line that is a file descriptor (serial device,
// pseudo-terminal, pipe, socket): reads and writes that never wait (the
// descriptors are non-blocking while the line is open), a receive buffer
// filled once for each time the wait finds input, an output queue that
// holds what the caller has not taken yet, and the carrier.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "door/line/line.h"

namespace qd {

class FdLine : public Line {
 public:
  // Input comes from `in_fd`, output goes to `out_fd` (often the same).
  // Both are made non-blocking until the close.
  FdLine(int in_fd, int out_fd);

  // Lost on end of file, a hang-up or error on the descriptor, a failed
  // write, the DCD signal low where the device has one, SIGHUP/SIGTERM, or
  // when the caller has been given up (Abandon).
  bool CarrierLost() override;
  // No key is given while much output waits unsent: a caller who types
  // without reading would otherwise make the queue grow without end.
  bool CharWaiting() override;
  int ReadChar() override;
  void Send(const std::string& bytes) override;
  void Flush() override;
  // Sends what is queued while the caller keeps taking it (giving up after
  // ten seconds without progress, or a minute in all), then restores what
  // the door changed (the descriptors' flags, then the subclass's
  // release); the descriptors are the BBS's and stay open unless a
  // subclass opened them itself.
  void Close() override;
  int PollFd() const override;
  void InputMayWait(bool may) override;
  std::size_t Unsent() const override { return queued_.size(); }
  std::uint64_t Delivered() const override { return delivered_; }
  int OutputPollFd() const override;
  void Abandon() override;
  bool CarrierNeedsLooking() const override { return dcd_unreported_; }

 protected:
  // The release of what the kind of line changed (called once, by Close).
  virtual void Release(bool carrier_lost) { (void)carrier_lost; }
  bool lost() const { return lost_; }

 private:
  // Moves whatever has arrived into the buffer without waiting, reading
  // the descriptor only while it may hold something.
  void Fill();
  // Reads into the buffer until the descriptor has nothing more or the
  // buffer is full; false when it has found the caller gone.
  bool ReadWhatArrived();
  bool DcdLow() const;
  bool InputHeld() const;
  // The caller is gone: nothing more goes out.
  void Lose();

  int in_fd_, out_fd_;
  bool has_dcd_ = false;
  bool dcd_unreported_ = false;
  bool lost_ = false;
  bool closed_ = false;
  // The file status flags of each descriptor as found (-1: unknown), put
  // back at the close.
  int in_flags_found_ = -1, out_flags_found_ = -1;
  // Whether the wait has ever said what it found on the input, and whether
  // a read may find something now: false once a read has taken all there
  // was, until the wait finds input again.
  bool told_ = false;
  bool may_read_ = true;
  // Bytes read and not yet taken: those from `next_` on. Emptied when all
  // are taken, so its storage serves every key without allocating.
  std::vector<unsigned char> buffer_;
  std::size_t next_ = 0;
  std::string queued_;  // sent, not yet taken by the connection
  std::uint64_t delivered_ = 0;
};

}  // namespace qd
