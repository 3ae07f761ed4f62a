// Which line a configuration and a drop file select.
#include "door/line/make_line.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include "common/errors.h"
#include "door/line/pty_pair.h"

namespace qd {
namespace {

// Decimal text may have a leading space, "&H" hex takes either case, and COM1 to COM4 give 1 to 4
// with or without a colon. COM5, hex with no digits and empty text all give 0. For example,
// "&H3F8" is 0x3F8, which is 1016.
TEST(PortNumber, DecimalHexadecimalAndComNames) {
  EXPECT_EQ(PortNumber("2"), 2);
  EXPECT_EQ(PortNumber(" 4"), 4);
  EXPECT_EQ(PortNumber("&H3F8"), 1016);
  EXPECT_EQ(PortNumber("&h2e8"), 0x2E8);
  EXPECT_EQ(PortNumber("COM1"), 1);
  EXPECT_EQ(PortNumber("com4:"), 4);
  EXPECT_EQ(PortNumber("COM5"), 0);
  EXPECT_EQ(PortNumber("&HZZ"), 0);
  EXPECT_EQ(PortNumber(""), 0);
}

// Each row gives the port text, the irq text, the FOSSIL flag and the DOOR32.SYS comm type and
// handle, followed by what ChooseLine should pick. Decimal 1 to 4 map to /dev/ttyS0 to ttyS3. The
// addresses 0x3F8, 0x3E8 and 0x2E8 also map to ttyS devices, whatever the irq. Port 5, 0x2F0 and 0
// give no line. A leading byte-order mark is ignored. FOSSIL wins over the port, even port 0. A
// nonzero comm type wins over everything, while comm type 0 falls back to the port.
TEST(ChooseLine, ConfigurationAndDropFile) {
  struct Case {
    const char* port;
    const char* irq;
    bool fossil;
    int comm_type, comm_handle;
    LineKind kind;
    std::string device;
    int port_number;
    int handle;
  };
  const Case cases[] = {
      {"1", "", false, -1, -1, LineKind::kSerialDevice, "/dev/ttyS0", 1, -1},
      {"2", "", false, -1, -1, LineKind::kSerialDevice, "/dev/ttyS1", 2, -1},
      {"4", "", false, -1, -1, LineKind::kSerialDevice, "/dev/ttyS3", 4, -1},
      {"&H3F8", "4", false, -1, -1, LineKind::kSerialDevice, "/dev/ttyS0", 0x3F8, -1},
      {"&H2E8", "5", false, -1, -1, LineKind::kSerialDevice, "/dev/ttyS3", 0x2E8, -1},
      {"&H3E8", "", false, -1, -1, LineKind::kSerialDevice, "/dev/ttyS2", 0x3E8, -1},
      {"5", "", false, -1, -1, LineKind::kNone, "", 5, -1},
      {"&H2F0", "", false, -1, -1, LineKind::kNone, "", 0x2F0, -1},
      {"0", "", false, -1, -1, LineKind::kNone, "", 0, -1},
      {"%WCPORTID%", "", false, -1, -1, LineKind::kNone, "", 0, -1},
      {"STDIO", "", false, -1, -1, LineKind::kStdio, "", 0, -1},
      {"\xEF\xBB\xBFSTDIO", "", false, -1, -1, LineKind::kStdio, "", 0, -1},
      {"COM1", "", false, -1, -1, LineKind::kSerialDevice, "/dev/ttyS0", 1, -1},
      {"\xEF\xBB\xBF" "COM2", "", false, -1, -1, LineKind::kSerialDevice, "/dev/ttyS1", 2, -1},
      {"com4:", "", false, -1, -1, LineKind::kSerialDevice, "/dev/ttyS3", 4, -1},
      {"COM5", "", false, -1, -1, LineKind::kNone, "", 0, -1},
      {"COM3", "", true, -1, -1, LineKind::kFossil, "", 3, -1},
      {"stdio", "", false, -1, -1, LineKind::kStdio, "", 0, -1},
      {"/dev/ttyUSB0", "", false, -1, -1, LineKind::kSerialDevice, "/dev/ttyUSB0", 0, -1},
      {"dev", "pts/3", false, -1, -1, LineKind::kSerialDevice, "dev/pts/3", 0, -1},
      {"1", "", true, -1, -1, LineKind::kFossil, "", 1, -1},
      {"0", "", true, -1, -1, LineKind::kFossil, "", 0, -1},
      {"1", "", false, 2, 5, LineKind::kInheritedTelnet, "", 0, 5},
      {"STDIO", "", true, 1, 6, LineKind::kInheritedSerial, "", 0, 6},
      {"2", "", false, 0, -1, LineKind::kSerialDevice, "/dev/ttyS1", 2, -1},
  };
  for (const Case& c : cases) {
    // Labels each failure with the port, the irq and the FOSSIL flag, because the rows have no
    // names.
    SCOPED_TRACE(std::string(c.port) + "/" + c.irq + (c.fossil ? " FOSSIL" : ""));
    LineChoice got = ChooseLine(c.port, c.irq, c.fossil, c.comm_type, c.comm_handle);
    EXPECT_EQ(got.kind, c.kind);
    EXPECT_EQ(got.device, c.device);
    // Inherited-handle rows leave port_number out of the expectation, so it is checked only when
    // no handle is expected.
    if (c.handle < 0) {
      EXPECT_EQ(got.port_number, c.port_number);
    }
    // Every kind other than an inherited one must report handle -1.
    EXPECT_EQ(got.handle, c.handle);
  }
}

// Only STDIO and FOSSIL put the line on standard input; a numbered serial port, even port 0, does
// not.
TEST(LineOnStandardIo, StdioAndFossilOnly) {
  EXPECT_TRUE(LineOnStandardIo("STDIO", "", false));
  EXPECT_TRUE(LineOnStandardIo("1", "", true));
  EXPECT_FALSE(LineOnStandardIo("1", "", false));
  EXPECT_FALSE(LineOnStandardIo("0", "", false));
}

// Descriptor 987 is taken not to be open in the test process, so MakeLine must throw rather than
// build a line on it.
TEST(MakeLine, BadHandleIsCommPortError) {
  LineChoice c;
  c.kind = LineKind::kInheritedTelnet;
  c.handle = 987;
  EXPECT_THROW(MakeLine(c), RunTimeError);
}

// A DOOR32.SYS telnet handle that is a terminal (a BBS that runs the door
// on a pseudo-terminal) is a terminal line: raw for the visit, so keys come
// one by one without echo, bytes passing as they are (no telnet commands
// are taken out), and its settings given back at the end.
TEST(MakeLine, ATelnetHandleThatIsATerminalIsARawTerminalLine) {
  test::PtyPair pty;
  termios found{};
  ASSERT_EQ(tcgetattr(pty.keep(), &found), 0);
  // The device starts out canonical, so the later check shows that MakeLine itself changed the
  // settings.
  ASSERT_TRUE(found.c_lflag & ICANON);
  LineChoice c;
  c.kind = LineKind::kInheritedTelnet;
  c.handle = pty.keep();
  std::unique_ptr<Line> line = MakeLine(c);
  termios during{};
  ASSERT_EQ(tcgetattr(pty.keep(), &during), 0);
  EXPECT_FALSE(during.c_lflag & (ICANON | ECHO));
  // A telnet command followed by '4' is written at the caller's end, and all four bytes must
  // arrive as keys.
  ASSERT_EQ(write(pty.master(), "\xff\xfb\x01" "4", 4), 4);
  std::string got;
  // Waits at most 50 rounds of 100 ms and stops as soon as four keys have been read.
  for (int tries = 0; tries < 50 && got.size() < 4; ++tries) {
    test::WaitReadable(line->PollFd(), 100);
    while (line->CharWaiting()) got += static_cast<char>(line->ReadChar());
  }
  EXPECT_EQ(got, "\xff\xfb\x01" "4");
  // With echo off, nothing comes back to the master side.
  EXPECT_EQ(pty.ReadMaster(100), "") << "nothing echoed";
  // Close must put back the settings saved when the line was made, compared field by field with
  // SameSettings.
  line->Close();
  termios after{};
  ASSERT_EQ(tcgetattr(pty.keep(), &after), 0);
  EXPECT_TRUE(test::SameSettings(after, found));
}

// A DOOR32.SYS handle must be an open socket or terminal: a pipe or a file
// the BBS left open by mistake is no caller's line.
TEST(HandleProblem, OnlyAnOpenSocketOrTerminalCarriesTheCaller) {
  int sockets[2], pipe_ends[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, sockets), 0);
  ASSERT_EQ(pipe(pipe_ends), 0);
  // Builds a pseudo-terminal by hand; its device side serves as the terminal handle.
  const int terminal = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(terminal, 0);
  ASSERT_EQ(grantpt(terminal), 0);
  ASSERT_EQ(unlockpt(terminal), 0);
  const int device = open(ptsname(terminal), O_RDWR | O_NOCTTY);
  ASSERT_GE(device, 0);
  // An empty problem text means the handle is accepted; 987 stands for a descriptor that is not
  // open.
  const std::pair<int, const char*> cases[] = {
      {sockets[0], ""}, {device, ""}, {pipe_ends[0], "neither a socket nor a terminal"}, {987, "not open"}};
  for (const auto& [handle, problem] : cases) {
    LineChoice c;
    c.kind = LineKind::kInheritedTelnet;
    c.handle = handle;
    EXPECT_EQ(HandleProblem(c), problem) << handle;
  }
  // Closes both socket ends, both pipe ends and both terminal sides, since HandleProblem only
  // inspects the handles.
  for (int fd : {sockets[0], sockets[1], pipe_ends[0], pipe_ends[1], device, terminal}) close(fd);
}

}  // namespace
}  // namespace qd
