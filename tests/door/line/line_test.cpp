// The caller's line kinds over real descriptors: a pseudo-terminal as a
// serial device, standard input/output as pipes or a terminal, a socket
// with telnet; raw mode and its exact restoration; every carrier loss.
#include <fcntl.h>
#include <memory>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include "common/errors.h"
#include "door/end_signals.h"
#include "door/line/raw_mode.h"
#include "door/line/serial_line.h"
#include "door/line/socket_line.h"
#include "door/line/telnet.h"
#include "door/line/stdio_line.h"
#include "door/line/pty_pair.h"

namespace qd {
namespace {

using namespace std::string_literals;
using test::PtyPair;
using test::SameSettings;
using test::WaitReadable;

// Reads what the line has within a short wait.
std::string Drain(Line& line) {
  std::string got;
  for (int tries = 0; tries < 20; ++tries) {
    if (line.PollFd() >= 0) WaitReadable(line.PollFd(), 50);
    while (line.CharWaiting()) got += static_cast<char>(line.ReadChar());
    if (!got.empty()) break;
  }
  return got;
}

bool CarrierGoes(Line& line) {
  for (int tries = 0; tries < 50; ++tries) {
    if (line.CarrierLost()) return true;
    if (line.PollFd() >= 0) WaitReadable(line.PollFd(), 20);
  }
  return false;
}

class LineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallEndSignals();
    ClearEndSignals();
  }
  void TearDown() override { ClearEndSignals(); }
};

// A device the BBS left in cooked mode with echo and HUPCL, as a getty would.
termios CookedSettings(int fd) {
  termios t;
  tcgetattr(fd, &t);
  t.c_iflag |= ICRNL | IXON;
  t.c_oflag |= OPOST | ONLCR;
  t.c_lflag |= ICANON | ECHO | ISIG;
  t.c_cflag |= HUPCL;
  cfsetispeed(&t, B2400);
  cfsetospeed(&t, B2400);
  tcsetattr(fd, TCSANOW, &t);
  tcgetattr(fd, &t);
  return t;
}

TEST_F(LineTest, SerialDeviceIsRawWhileOpenAndRestoredExactly) {
  PtyPair pty;
  termios found = CookedSettings(pty.keep());
  {
    SerialLine line(pty.device());
    termios during;
    tcgetattr(pty.keep(), &during);
    EXPECT_FALSE(during.c_lflag & (ICANON | ECHO | ISIG));
    EXPECT_FALSE(during.c_iflag & ICRNL);
    EXPECT_FALSE(during.c_oflag & OPOST);
    EXPECT_FALSE(during.c_cflag & HUPCL) << "the door must never drop DTR";
    EXPECT_EQ(cfgetospeed(&during), B2400) << "the BBS's speed is kept";
    EXPECT_FALSE(during.c_iflag & IXON) << "a caller's Ctrl-S must not stop the door";

    // Bytes pass unchanged both ways: no echo, no CR added or translated.
    ASSERT_EQ(write(pty.master(), "a\rb\xff", 4), 4);
    EXPECT_EQ(Drain(line), "a\rb\xff");
    line.Send("x\ny");
    line.Flush();
    EXPECT_EQ(pty.ReadMaster(), "x\ny");
    EXPECT_FALSE(line.CarrierLost());
    line.Close();
    termios after;
    tcgetattr(pty.keep(), &after);
    EXPECT_TRUE(SameSettings(after, found));
  }
}

TEST_F(LineTest, SerialCarrierGoesWhenTheCallerHangsUp) {
  PtyPair pty;
  SerialLine line(pty.device());
  EXPECT_FALSE(line.CarrierLost());
  pty.CloseMaster();
  EXPECT_TRUE(CarrierGoes(line));
  EXPECT_EQ(line.PollFd(), -1) << "a dead line is not polled";
  line.Send("dropped");  // silently
  line.Close();
}

TEST_F(LineTest, MissingDeviceIsCommPortError) {
  try {
    SerialLine line("/dev/qd-no-such-device");
    FAIL() << "opened";
  } catch (const RunTimeError& e) {
    EXPECT_EQ(e.number(), kDeviceIoError);
  }
}

TEST_F(LineTest, StdioTerminalLosesEchoAndGetsItBack) {
  PtyPair pty;
  termios found = CookedSettings(pty.keep());
  int fd = open(pty.device().c_str(), O_RDWR | O_NOCTTY);
  {
    StdioLine line(fd, fd);
    ASSERT_EQ(write(pty.master(), "hi\r", 3), 3);
    EXPECT_EQ(Drain(line), "hi\r");
    EXPECT_EQ(pty.ReadMaster(50), "") << "nothing echoed";
  }
  termios after;
  tcgetattr(pty.keep(), &after);
  EXPECT_TRUE(SameSettings(after, found));
  close(fd);
}

TEST_F(LineTest, PipeEndOfFileComesAfterTheLastKeys) {
  int in[2], out[2];
  ASSERT_EQ(pipe(in), 0);
  ASSERT_EQ(pipe(out), 0);
  StdioLine line(in[0], out[1]);
  ASSERT_EQ(write(in[1], "k", 1), 1);
  close(in[1]);
  WaitReadable(in[0]);
  EXPECT_TRUE(line.CharWaiting());
  EXPECT_EQ(line.ReadChar(), 'k');
  EXPECT_TRUE(CarrierGoes(line));
  close(in[0]);
  close(out[0]);
  close(out[1]);
}

// Bytes read while earlier ones wait untaken (a carrier look reads what
// arrived) queue behind them, and a paste larger than the line's buffer
// comes out whole, in order, over several reads.
TEST_F(LineTest, KeysComeInOrderAcrossReads) {
  int in[2], out[2];
  ASSERT_EQ(pipe(in), 0);
  ASSERT_EQ(pipe(out), 0);
  StdioLine line(in[0], out[1]);
  ASSERT_EQ(write(in[1], "ab", 2), 2);
  WaitReadable(in[0]);
  EXPECT_EQ(line.ReadChar(), 'a');
  ASSERT_EQ(write(in[1], "cd", 2), 2);
  WaitReadable(in[0]);
  EXPECT_FALSE(line.CarrierLost());
  std::string paste;
  for (int i = 0; i < 10000; ++i) paste += static_cast<char>('A' + i % 26);
  ASSERT_EQ(write(in[1], paste.data(), paste.size()), static_cast<ssize_t>(paste.size()));
  std::string got;
  while (line.CharWaiting()) got += static_cast<char>(line.ReadChar());
  EXPECT_EQ(got, "bcd" + paste);
  for (int fd : {in[0], in[1], out[0], out[1]}) close(fd);
}

// Output is queued until the door flushes it (whenever it waits) or the
// queue holds 4 KB; closing the line sends what is left.
TEST_F(LineTest, SentBytesGoOutAtTheFlushAFullQueueOrTheClose) {
  int out[2];
  ASSERT_EQ(pipe2(out, O_NONBLOCK), 0);
  int in = open("/dev/null", O_RDONLY);
  auto read_all = [&] {
    std::string got;
    char buf[8192];
    for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) got.append(buf, static_cast<std::size_t>(n));
    return got;
  };
  {
    StdioLine line(in, out[1]);
    line.Send("ab");
    line.Send("c");
    EXPECT_EQ(read_all(), "");
    line.Flush();
    EXPECT_EQ(read_all(), "abc");
    line.Send(std::string(4095, 'x'));
    EXPECT_EQ(read_all(), "");
    line.Send("y");
    EXPECT_EQ(read_all(), std::string(4095, 'x') + "y");
    line.Send("end");
    line.Close();
    EXPECT_EQ(read_all(), "end");
  }
  close(in);
  close(out[0]);
  close(out[1]);
}

TEST_F(LineTest, FailedWriteIsCarrierLost) {
  int in[2], out[2];
  ASSERT_EQ(pipe(in), 0);
  ASSERT_EQ(pipe(out), 0);
  close(out[0]);  // nobody reads the caller's side any more
  StdioLine line(in[0], out[1]);
  EXPECT_FALSE(line.CarrierLost());
  line.Send("hello");
  line.Flush();  // EPIPE, not SIGPIPE
  EXPECT_TRUE(line.CarrierLost());
  close(in[0]);
  close(in[1]);
  close(out[1]);
}

TEST_F(LineTest, HangUpSignalsDropTheCarrier) {
  for (int sig : {SIGHUP, SIGTERM}) {
    SCOPED_TRACE(sig);
    ClearEndSignals();
    int sv[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, sv), 0);
    SocketLine line(sv[0]);
    EXPECT_FALSE(line.CarrierLost());
    raise(sig);
    EXPECT_TRUE(line.CarrierLost());
    line.Send("late");
    line.Flush();
    char buf[8];
    EXPECT_EQ(recv(sv[1], buf, sizeof buf, MSG_DONTWAIT), -1) << "nothing sent after the signal";
    close(sv[0]);
    close(sv[1]);
  }
}

// A signal the program was started to ignore (a background job's SIGQUIT)
// stays ignored; the others are noted; the actions found come back.
TEST_F(LineTest, SignalsIgnoredAtTheStartStayIgnored) {
  RestoreEndSignals();
  signal(SIGQUIT, SIG_IGN);
  InstallEndSignals();
  ClearEndSignals();
  raise(SIGQUIT);
  EXPECT_EQ(EndSignalReceived(), 0);
  raise(SIGINT);
  EXPECT_EQ(EndSignalReceived(), SIGINT);
  RestoreEndSignals();
  struct sigaction found {};
  sigaction(SIGQUIT, nullptr, &found);
  EXPECT_EQ(found.sa_handler, SIG_IGN);
  sigaction(SIGINT, nullptr, &found);
  EXPECT_EQ(found.sa_handler, SIG_DFL);
  signal(SIGQUIT, SIG_DFL);
  InstallEndSignals();
}

TEST_F(LineTest, TelnetSocketFiltersCommandsAndEscapesOutput) {
  int sv[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, sv), 0);
  TelnetLine line(std::make_unique<SocketLine>(sv[0]));
  const std::string in = "A\xff\xfb\x01" "B\xff\xfa\x18\x00xterm\xff\xf0" "C\xff\xff\r\n"s;
  ASSERT_EQ(send(sv[1], in.data(), in.size(), 0), static_cast<ssize_t>(in.size()));
  EXPECT_EQ(Drain(line), "ABC\xff\r");
  line.Send("\xff" "x");
  line.Flush();
  char buf[8];
  ssize_t n = recv(sv[1], buf, sizeof buf, 0);
  EXPECT_EQ(std::string(buf, static_cast<std::size_t>(n > 0 ? n : 0)), "\xff\xff" "x");
  close(sv[1]);
  EXPECT_TRUE(CarrierGoes(line));
  close(sv[0]);
}

TEST_F(LineTest, PlainSocketPassesEveryByte) {
  int sv[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, sv), 0);
  SocketLine line(sv[0]);
  ASSERT_EQ(send(sv[1], "\xff\xfb", 2, 0), 2);
  EXPECT_EQ(Drain(line), "\xff\xfb");
  close(sv[0]);
  close(sv[1]);
}

TEST(RawSettings, KeepsSpeedFramingAndHardwareFlowControl) {
  termios t{};
  t.c_cflag = CS7 | PARENB | CRTSCTS | HUPCL | CLOCAL;
  t.c_iflag = IXON | IXOFF | ICRNL | ISTRIP;
  cfsetospeed(&t, B9600);
  termios raw = RawSettings(t);
  EXPECT_EQ(raw.c_cflag & (CSIZE | PARENB | CRTSCTS | CLOCAL), static_cast<tcflag_t>(CS7 | PARENB | CRTSCTS | CLOCAL));
  // The door's own output is never stopped by the caller's XOFF; its input
  // flow control stays as the BBS set it.
  EXPECT_EQ(raw.c_iflag & (IXON | IXOFF), static_cast<tcflag_t>(IXOFF));
  EXPECT_FALSE(raw.c_iflag & (ICRNL | ISTRIP));
  EXPECT_FALSE(raw.c_cflag & HUPCL);
  EXPECT_EQ(cfgetospeed(&raw), B9600);
}

}  // namespace
}  // namespace qd
