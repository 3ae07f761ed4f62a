// The caller's line under the door's one wait: its descriptors are
// non-blocking while it is open and get their flags back as found; a write
// the caller cannot take stays queued; the line reads what the wait found,
// a read in the middle of work sees the keys typed since; the wait that a
// signal woke empties the signal pipe.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "door/end_signals.h"
#include "door/input.h"
#include "door/keys.h"
#include "door/line/serial_line.h"
#include "door/line/socket_line.h"
#include "door/line/stdio_line.h"
#include "harness/fake_platform.h"
#include "door/line/pty_pair.h"

namespace qd {
namespace {

using test::PtyPair;

int Flags(int fd) { return fcntl(fd, F_GETFL); }

struct FlagCase {
  const char* name;
  std::vector<int> fds;  // input first
  std::function<std::unique_ptr<Line>(const std::vector<int>& fds)> make;
};

TEST(LineDescriptors, NonBlockingWhileOpenAndGivenBackAsFound) {
  PtyPair pty;
  int pipe_in[2], pipe_out[2], sockets[2];
  ASSERT_EQ(pipe(pipe_in), 0);
  ASSERT_EQ(pipe(pipe_out), 0);
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, sockets), 0);
  fcntl(sockets[0], F_SETFL, Flags(sockets[0]) | O_NONBLOCK);
  const int device = open(pty.device().c_str(), O_RDWR | O_NOCTTY);
  const int stdio = open(pty.device().c_str(), O_RDWR | O_NOCTTY);
  const int stdio_copy = dup(stdio);
  const FlagCase cases[] = {
      {"a terminal device, inherited", {device}, [](const std::vector<int>& fds) {
         return std::make_unique<SerialLine>(fds[0]);
       }},
      // Standard input and output are often one open file: each gets back
      // what it had, though changing one changes both.
      {"standard input and output as one open file", {stdio, stdio_copy}, [](const std::vector<int>& fds) {
         return std::make_unique<StdioLine>(fds[0], fds[1]);
       }},
      {"a pipe pair", {pipe_in[0], pipe_out[1]}, [](const std::vector<int>& fds) {
         return std::make_unique<StdioLine>(fds[0], fds[1]);
       }},
      {"a socket the BBS made non-blocking", {sockets[0]}, [](const std::vector<int>& fds) {
         return std::make_unique<SocketLine>(fds[0]);
       }},
  };
  for (const FlagCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<int> found;
    for (int fd : c.fds) found.push_back(Flags(fd));
    std::unique_ptr<Line> line = c.make(c.fds);
    for (int fd : c.fds) EXPECT_TRUE(Flags(fd) & O_NONBLOCK) << "descriptor " << fd;
    line->Send("x");
    line->Flush();
    line->Close();
    for (std::size_t i = 0; i < c.fds.size(); ++i) EXPECT_EQ(Flags(c.fds[i]), found[i]) << "descriptor " << c.fds[i];
  }
  for (int fd : {pipe_in[0], pipe_in[1], pipe_out[0], pipe_out[1], sockets[0], sockets[1], device, stdio, stdio_copy})
    close(fd);
}

// A pipe holds 64 KB: the rest waits in the line's queue, and goes out as
// the caller reads, without the door ever waiting in a write.
TEST(LineDescriptors, AWriteTheCallerCannotTakeNowStaysQueued) {
  int in[2], out[2];
  ASSERT_EQ(pipe(in), 0);
  ASSERT_EQ(pipe(out), 0);
  StdioLine line(in[0], out[1]);
  const std::string screen(200 * 1024, 's');
  line.Send(screen);
  line.Flush();
  const std::size_t unsent = line.Unsent();
  EXPECT_GT(unsent, 0u);
  EXPECT_EQ(line.Delivered() + unsent, screen.size());
  EXPECT_EQ(line.OutputPollFd(), out[1]) << "the wait watches for room";
  std::string got(64 * 1024, '\0');
  ASSERT_GT(read(out[0], got.data(), got.size()), 0);
  line.Flush();
  EXPECT_LT(line.Unsent(), unsent);
  EXPECT_FALSE(line.CarrierLost());
  line.Abandon();
  line.Close();
  for (int fd : {in[0], in[1], out[0], out[1]}) close(fd);
}

// The door's wait over a line on a pipe pair, with the fake platform's
// console and clock.
class LineUnderTheWait : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallEndSignals();
    ClearEndSignals();
    ASSERT_EQ(pipe(in_), 0);
    ASSERT_EQ(pipe(out_), 0);
    line_ = std::make_unique<StdioLine>(in_[0], out_[1]);
    ThePlatform().line = line_.get();
  }
  void TearDown() override {
    line_->Close();
    ThePlatform().line = &platform_.line;
    for (int fd : {in_[0], in_[1], out_[0], out_[1]})
      if (fd >= 0) close(fd);
    ClearEndSignals();
  }
  void Type(const std::string& keys) {
    ASSERT_EQ(write(in_[1], keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
  }
  std::string LineKeys() {
    std::string keys;
    for (Key k = ReadLineKey(); !k.empty(); k = ReadLineKey()) keys += k.Character();
    return keys;
  }

  test::FakePlatform platform_{true};
  int in_[2] = {-1, -1}, out_[2] = {-1, -1};
  std::unique_ptr<StdioLine> line_;
};

// A pipe whose writer has gone and that holds nothing polls as a hang-up
// alone, without input: the wait must still have the line look.
TEST_F(LineUnderTheWait, KeysThenTheCallersEndAreEachFoundByAWait) {
  Type("ab");
  close(in_[1]);
  in_[1] = -1;
  WaitForCallerBytes(5);
  EXPECT_EQ(LineKeys(), "ab");
  for (int waits = 0; waits < 3 && !line_->CarrierLost(); ++waits) WaitForCallerBytes(5);
  EXPECT_TRUE(line_->CarrierLost());
}

// Keys typed while the door works, after its last wait: a read in the
// middle of work takes them, and discarding the waiting keys discards them.
TEST_F(LineUnderTheWait, AReadInTheMiddleOfWorkSeesTheKeysTypedSinceTheWait) {
  WaitForCallerBytes(0);
  Type("x");
  EXPECT_EQ(ReadLineKeyNow(), Key('x'));
  WaitForCallerBytes(0);
  Type("yz");
  DrainKeys();
  Type("w");
  WaitForCallerBytes(5);
  EXPECT_EQ(LineKeys(), "w") << "the keys typed before the drain are gone";
}

TEST_F(LineUnderTheWait, TheWaitASignalWokeEmptiesTheSignalPipe) {
  raise(SIGUSR1);
  WaitForCallerBytes(5);
  EXPECT_EQ(EndSignalReceived(), SIGUSR1);
  pollfd p{EndSignalWakeFd(), POLLIN, 0};
  EXPECT_EQ(poll(&p, 1, 0), 0) << "a byte left there would wake every wait at once";
}

}  // namespace
}  // namespace qd
