// A transform of the caller's bytes that wraps another line (telnet, UTF-8),
// the way such transforms stack on a real connection: the door talks to
// the outermost wrapper, the innermost line holds the descriptor. Every
// call the wrapper does not change goes through to the line it wraps.
//
// A wrapper decodes what comes in one key at a time: it takes bytes from
// the line it wraps only until it has a key to give, so a line that holds
// the caller's keys back (much output unsent) holds them back here too.
#pragma once

#include <deque>
#include <memory>
#include <string>

#include "door/line/line.h"

namespace qd {

class LineWrapper : public Line {
 public:
  explicit LineWrapper(std::unique_ptr<Line> inner) : inner_(std::move(inner)) {}

  bool CarrierLost() override { return inner_->CarrierLost(); }
  bool CharWaiting() override;
  int ReadChar() override;
  void Send(const std::string& bytes) override { inner_->Send(Outgoing(bytes)); }
  void Flush() override { inner_->Flush(); }
  void Close() override { inner_->Close(); }
  int PollFd() const override { return inner_->PollFd(); }
  void InputMayWait(bool may) override { inner_->InputMayWait(may); }
  std::size_t Unsent() const override { return inner_->Unsent(); }
  std::uint64_t Delivered() const override { return inner_->Delivered(); }
  int OutputPollFd() const override { return inner_->OutputPollFd(); }
  void Abandon() override { inner_->Abandon(); }

 protected:
  // The keys one received byte completes (often none or one).
  virtual std::string Incoming(unsigned char byte) = 0;
  // The bytes to send for `bytes`.
  virtual std::string Outgoing(const std::string& bytes) = 0;

 private:
  std::unique_ptr<Line> inner_;
  std::deque<unsigned char> keys_;
};

}  // namespace qd
