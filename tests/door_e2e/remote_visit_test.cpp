// A caller's visit run as a BBS runs the door: on standard input/output, on
// a serial-like device, on a DOOR32.SYS socket. What the caller receives,
// the line's settings afterwards, and the ways a caller can drop.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include "door/line/pty_pair.h"
#include "harness/harness.h"
#include "harness/start_menu.h"

namespace qd::test {
namespace {

using testing::AllOf;
using testing::HasSubstr;
using namespace std::string_literals;

constexpr char kFakeTime[] = "@2024-03-15 10:20:00";
constexpr char kAnsiTitle[] = "\x1b[2J\x1b[1;33mREMOTE TITLE\x1b[0m\r\n\x1a";

// DOOR.SYS of a caller with ANSI colour and 30 minutes; `port` is line 1.
std::vector<std::string> DoorSys(const std::string& port) {
  std::vector<std::string> lines(52);
  lines[0] = port;
  lines[1] = "38400";
  lines[9] = "Joe Caller";
  lines[18] = "30";
  lines[19] = "GR";
  return lines;
}

void PrepareDir(const GameDir& dir, const std::string& port, const std::string& drop_file,
                const std::vector<std::string>& drop_lines) {
  dir.WriteConfig({.port = port, .drop_file = drop_file});
  dir.WriteLines(drop_file, drop_lines);
  dir.WriteFile("QUORR-DR.ANS", kAnsiTitle);
}

// The settings of a terminal device, changed first by `change` when given.
termios DeviceSettings(const std::string& device, void (*change)(termios*) = nullptr) {
  termios t{};
  int fd = open(device.c_str(), O_RDWR | O_NOCTTY);
  EXPECT_GE(fd, 0) << device;
  tcgetattr(fd, &t);
  if (change) {
    change(&t);
    tcsetattr(fd, TCSANOW, &t);
    tcgetattr(fd, &t);
  }
  close(fd);
  return t;
}

void QuitFromStartMenu(Terminal& caller) {
  caller.Send("4");
  ASSERT_TRUE(caller.WaitForText("Leave the game without playing a hand?"));
  caller.Send("y");
}

std::vector<std::string> Log(const std::string& in_line, const std::string& out_reason) {
  return {std::string(58, '='), in_line, "OUT: 10:20 " + out_reason};
}

TEST(RemoteVisit, StdioCallerOnACookedTerminalGetsItBack) {
  GameDir dir;
  PrepareDir(dir, "STDIO", "DOOR.SYS", DoorSys("COM0:"));
  // The BBS's terminal is left in cooked mode with echo, where no key would
  // arrive before Enter; the shell notes its settings before and after.
  Session game({.dir = dir.path(),
                .args = {"-c", "stty -a > before.stty; '" + GameProgram() + "'; echo $? > status; stty -a > after.stty"},
                .program = "/bin/sh",
                .term = "ansi",
                .charset = Charset::Cp437,
                .faketime = kFakeTime});
  game.Start();
  PassWelcomeAndTitle(game.console());
  QuitFromStartMenu(game.console());
  ASSERT_TRUE(game.WaitForExit());
  EXPECT_EQ(dir.ReadFile("status"), "0\n");
  EXPECT_THAT(dir.ReadFile("before.stty"), AllOf(HasSubstr(" icanon "), HasSubstr(" echo ")));
  EXPECT_EQ(dir.ReadFile("after.stty"), dir.ReadFile("before.stty"));
  // The drop file's "COM0:" does not make a caller on standard input local.
  EXPECT_EQ(dir.ReadLines("QUORR-DR.LOG"),
            Log("IN: JOE CALLER 10:20 03-15-2024 38400 Color", "Quit Before Playing"));
}

TEST(RemoteVisit, SerialDeviceIsGivenBackAsFound) {
  GameDir dir;
  Session game({.dir = dir.path(), .faketime = kFakeTime});
  Terminal& caller = game.AddPty();
  PrepareDir(dir, caller.device(), "DOOR.SYS", DoorSys("COM1:"));
  // The BBS's settings of the device: cooked, echo, hang-up on close, 2400
  // baud. A pseudo-terminal keeps them while its caller's end is open.
  termios found = DeviceSettings(caller.device(), [](termios* t) {
    t->c_lflag |= ICANON | ECHO;
    t->c_oflag |= OPOST;
    t->c_cflag |= HUPCL;
    cfsetspeed(t, B2400);
  });

  game.Start();
  PassWelcomeAndTitle(caller);
  termios during = DeviceSettings(caller.device());
  QuitFromStartMenu(caller);
  ASSERT_TRUE(game.WaitForExit());
  EXPECT_EQ(game.exit_code(), 0);
  termios after = DeviceSettings(caller.device());

  EXPECT_FALSE(during.c_lflag & ECHO);
  EXPECT_FALSE(during.c_cflag & HUPCL);
  EXPECT_TRUE(SameSettings(after, found));
  EXPECT_EQ(dir.ReadLines("QUORR-DR.LOG"),
            Log("IN: JOE CALLER 10:20 03-15-2024 38400 Color", "Quit Before Playing"));
  // The sysop's console showed the caller on its status line.
  EXPECT_THAT(game.console().received(), HasSubstr("User: [JOE CALLER"));
}

TEST(RemoteVisit, CallerHangingUpAtAPromptClosesTheVisit) {
  GameDir dir;
  Session game({.dir = dir.path(), .faketime = kFakeTime});
  Terminal& caller = game.AddPty();
  PrepareDir(dir, caller.device(), "DOOR.SYS", DoorSys("COM1:"));
  game.Start();
  PassWelcomeAndTitle(caller);
  caller.HangUp();
  ASSERT_TRUE(game.WaitForExit(Duration(3000)));
  EXPECT_EQ(game.exit_code(), 0);
  EXPECT_EQ(dir.ReadLines("QUORR-DR.LOG"),
            Log("IN: JOE CALLER 10:20 03-15-2024 38400 Color", "Carrier Dropped"));
  EXPECT_THAT(dir.ReadFile("QUORR-DR.DAT"), HasSubstr("JOE CALLER"));
}

// DOOR32.SYS naming the socket the door inherits as descriptor 3.
std::vector<std::string> Door32Sys() {
  return {"2", "3", "38400", "Harness BBS", "7", "Joe Caller", "Jojo", "100", "30", "1", "1"};
}

TEST(RemoteVisit, TelnetSocketFromDoor32SysAndASigHupAtAPrompt) {
  GameDir dir;
  Session game({.dir = dir.path(), .faketime = kFakeTime});
  Terminal& caller = game.AddSocket(3);
  PrepareDir(dir, "0", "DOOR32.SYS", Door32Sys());
  game.Start();
  PassWelcomeAndTitle(caller);
  // A telnet client's negotiation is no key: IAC WILL with option "4"
  // would otherwise pick the start menu's fourth choice.
  caller.Send("\xff\xfb" "4" "\xff\xfa\x18\x00" "4" "\xff\xf0"s);
  ASSERT_TRUE(caller.WaitForQuiet());
  EXPECT_FALSE(caller.screen().Contains("Leave the game"));
  caller.Send("4");
  ASSERT_TRUE(caller.WaitForText("Leave the game without playing a hand?"));
  // The BBS ends the door when the caller is gone: SIGHUP counts as the carrier.
  game.Kill(SIGHUP);
  ASSERT_TRUE(game.WaitForExit(Duration(3000)));
  EXPECT_EQ(game.exit_code(), 0);
  EXPECT_EQ(dir.ReadLines("QUORR-DR.LOG"),
            Log("IN: JOE CALLER 10:20 03-15-2024 38400 Color", "Carrier Dropped"));
}

}  // namespace
}  // namespace qd::test
