// OpenLine: the FOSSIL switch and its error path, a device path, a DOOR32.SYS
// socket, and the line given back by ShutDown.
#include <gtest/gtest.h>
#include <sys/socket.h>

#include "common/errors.h"
#include "door/end_signals.h"
#include "door/line/pty_pair.h"
#include "door/line_control.h"
#include "door/startup.h"
#include "harness/fake_platform.h"

namespace qd {
namespace {

class OpenLineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each test starts with the line closed and the start-up step at the time limit, so a failure
    // path can be seen to reset the step.
    SetLineOpen(false);
    SetStartUpStep(StartUp::kTimeLimitSet);
  }
  void TearDown() override { ClearEndSignals(); }
  // OpenLine's failure number, 0 when it opened the line.
  int OpenLineError() {
    // Turns OpenLine's RunTimeError into its number so tests can compare it with EXPECT_EQ.
    try {
      OpenLine();
      return 0;
    } catch (const RunTimeError& e) {
      return e.number();
    }
  }
  test::FakePlatform platform_{true};
};

// A clock that moves on each time it is read, for waits that poll real
// descriptors (the fake clock only moves when nothing is polled).
class TickingClock : public FakeClock {
 public:
  // Each read of either clock moves it on half a second, so a timed wait on a real descriptor
  // reaches its limit.
  double SecondsSinceMidnight() override {
    Advance(0.5);
    return FakeClock::SecondsSinceMidnight();
  }
  double Monotonic() override {
    Advance(0.5);
    return FakeClock::Monotonic();
  }
};

// Standard input replaced for one test.
class StdinAs {
 public:
  // Keeps a duplicate of the real standard input and restores it in the destructor, so the swap
  // lasts only for the object's scope.
  explicit StdinAs(int fd) : saved_(dup(STDIN_FILENO)) { dup2(fd, STDIN_FILENO); }
  ~StdinAs() {
    dup2(saved_, STDIN_FILENO);
    close(saved_);
  }

 private:
  int saved_;
};

// FOSSIL with port 0 fails with kDoorError and three sysop rows. It resets the start-up step to
// kNone, leaves the line closed and draws nothing on the caller's line.
TEST_F(OpenLineTest, FossilWithoutPortTellsTheSysopAndFails) {
  TheDoorConfig().fossil = true;
  TheDoorConfig().port_text = "0";
  EXPECT_EQ(OpenLineError(), kDoorError);
  EXPECT_EQ(platform_.Row(1).substr(0, 19), "Fossil Error #-1 / ");
  EXPECT_EQ(platform_.Row(2).substr(0, 21), "Shutting Down Door...");
  EXPECT_EQ(platform_.Row(3).substr(0, 46), "Try Door Using Standard COM Port Addressing...");
  EXPECT_EQ(StartUpStep(), StartUp::kNone);
  EXPECT_FALSE(LineOpen());
  EXPECT_EQ(platform_.line.drawn, "") << "the messages are for the sysop only";
}

// A regular file on standard input is no connection, so FOSSIL reports error #0.
TEST_F(OpenLineTest, FossilWithNoConnectionOnStandardInput) {
  FILE* file = tmpfile();
  StdinAs stdin_file(fileno(file));
  TheDoorConfig().fossil = true;
  TheDoorConfig().port_text = "1";
  EXPECT_EQ(OpenLineError(), kDoorError);
  EXPECT_EQ(platform_.Row(1).substr(0, 18), "Fossil Error #0 / ");
  fclose(file);
}

// A pipe on standard input is accepted as the FOSSIL connection and replaces the platform's own
// line. The ticking clock lets WaitForCallerBytes end.
TEST_F(OpenLineTest, FossilUsesTheConnectionOnStandardInput) {
  int p[2];
  ASSERT_EQ(pipe(p), 0);
  TickingClock clock;
  ThePlatform().clock = &clock;
  {
    StdinAs stdin_pipe(p[0]);
    TheDoorConfig().fossil = true;
    TheDoorConfig().port_text = "1";
    EXPECT_EQ(OpenLineError(), 0);
    EXPECT_EQ(platform_.Row(1).substr(0, 25), "Using Dectected Fossil...");
    EXPECT_TRUE(LineOpen());
    EXPECT_NE(ThePlatform().line, &platform_.line);
    ASSERT_EQ(write(p[1], "k", 1), 1);
    // The door's own wait: the line reads what it finds.
    WaitForCallerBytes(5);
    EXPECT_EQ(ThePlatform().line->ReadChar(), 'k');
  }
  close(p[0]);
  close(p[1]);
}

TEST_F(OpenLineTest, DevicePathIsOpenedAndGivenBackAtShutDown) {
  test::PtyPair pty;
  termios found;
  tcgetattr(pty.keep(), &found);
  TheDoorConfig().port_text = pty.device();
  EXPECT_EQ(OpenLineError(), 0);
  EXPECT_TRUE(LineOpen());
  ThePlatform().line->Send("hello");
  ThePlatform().line->Flush();
  EXPECT_EQ(pty.ReadMaster(), "hello");
  // ShutDown ends by throwing ProgramExit, and before that it must give the device back its
  // original settings.
  EXPECT_THROW(ShutDown(), ProgramExit);
  termios after;
  tcgetattr(pty.keep(), &after);
  EXPECT_TRUE(test::SameSettings(after, found));
}

// A device path that cannot be opened fails with kDeviceIoError and leaves the line closed.
TEST_F(OpenLineTest, MissingDeviceFails) {
  TheDoorConfig().port_text = "/dev/qd-no-such-device";
  EXPECT_EQ(OpenLineError(), kDeviceIoError);
  EXPECT_FALSE(LineOpen());
}

// Comm type 2 with a socket handle is used although the device path would fail. The doubled 0xff
// shows that the socket was wrapped as a telnet line.
TEST_F(OpenLineTest, Door32TelnetHandleWinsOverThePort) {
  int sv[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, sv), 0);
  TheDoorConfig().port_text = "/dev/qd-no-such-device";
  TheCallerInfo().comm_type = 2;
  TheCallerInfo().comm_handle = sv[0];
  EXPECT_EQ(OpenLineError(), 0);
  ThePlatform().line->Send("\xff");
  ThePlatform().line->Flush();
  char buf[4];
  EXPECT_EQ(recv(sv[1], buf, sizeof buf, 0), 2) << "255 is doubled on a telnet line";
  close(sv[0]);
  close(sv[1]);
}

// Port 0 counts as an open line with no carrier loss and no descriptor to poll, which PollFd
// reports as -1.
TEST_F(OpenLineTest, PortZeroIsOpenButSilent) {
  TheDoorConfig().port_text = "0";
  EXPECT_EQ(OpenLineError(), 0);
  EXPECT_TRUE(LineOpen());
  EXPECT_FALSE(ThePlatform().line->CarrierLost());
  EXPECT_EQ(ThePlatform().line->PollFd(), -1);
}

}  // namespace
}  // namespace qd
