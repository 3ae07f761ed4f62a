// The caller's connection. The door sends its output to a Line and reads the
// caller's keys from it; which kind of line is chosen at start-up from the
// configured port text and the command line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace qd {

class Line {
 public:
  virtual ~Line() = default;
  // The carrier is gone: the caller hung up (no DCD, end of file, hang-up,
  // failed write, or SIGHUP/SIGTERM received).
  virtual bool CarrierLost() = 0;
  // At least one received byte is waiting.
  virtual bool CharWaiting() = 0;
  // The next received byte, or -1 when none is waiting. Never waits.
  virtual int ReadChar() = 0;
  // Queues the bytes to go out in order, at the latest at the next Flush.
  // Bytes sent after the carrier is gone are dropped silently.
  virtual void Send(const std::string& bytes) = 0;
  // Hands over as many queued bytes as the connection takes now, without
  // waiting; the rest stays queued for the next flush. The door flushes
  // whenever it waits, so a screen reaches the caller in few writes.
  virtual void Flush() = 0;
  // Sends what is queued while the caller keeps taking it, then releases
  // the line and restores what the door changed; never hangs up.
  virtual void Close() = 0;
  // A descriptor to poll for input, or -1 when the line has none to give.
  virtual int PollFd() const = 0;
  // Whether bytes may be waiting on PollFd(). The wait says what its
  // poll() found there (true when it did not look); a read that must see
  // every key typed until now, in the middle of work, says true. The line
  // reads its descriptor only while this holds, and once a read has taken
  // all there was it holds no more, until the next wait finds input. A
  // line never told reads whenever it is asked.
  virtual void InputMayWait(bool may) { (void)may; }

  // A line whose connection takes every byte at once has none of these.
  // Bytes sent that the connection has not taken yet (a caller who stops
  // reading leaves them queued).
  virtual std::size_t Unsent() const { return 0; }
  // Bytes the connection has taken since the line was opened: the count
  // moves while the caller reads.
  virtual std::uint64_t Delivered() const { return 0; }
  // A descriptor to poll for room to send while bytes are unsent, or -1.
  virtual int OutputPollFd() const { return -1; }
  // Gives the caller up as gone: what is queued is dropped and the carrier
  // counts as lost from now on.
  virtual void Abandon() {}
  // The carrier is a signal that poll() does not report (the DCD of a
  // serial device whose modem control is off): a wait must look at it now
  // and then instead of sleeping until its next deadline.
  virtual bool CarrierNeedsLooking() const { return false; }
};

// The line of port 0: nothing is sent or received and the carrier is never lost.
class NullLine : public Line {
 public:
  bool CarrierLost() override { return false; }
  bool CharWaiting() override { return false; }
  int ReadChar() override { return -1; }
  void Send(const std::string&) override {}
  void Flush() override {}
  void Close() override {}
  int PollFd() const override { return -1; }
};

}  // namespace qd
