/*
 * Turns the configured port text, the FOSSIL switch and a DOOR32.SYS handle into a LineChoice,
 * builds the Line it names, and keeps the run's one installed line. ChooseLine reads the text as
 * COM names, "&H" hexadecimal, other numbers, device paths or STDIO. MakeLine opens the connection
 * and may wrap it in UTF-8. InstallLine and SpeakUtf8OnInstalledLine replace the held line and
 * point the platform at it, so the platform's pointer is valid only while the static still owns
 * that object.
 */
#include "door/line/make_line.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>

#include "common/errors.h"
#include "common/text.h"
#include "door/line/connect.h"
#include "door/line/serial_line.h"
#include "door/line/socket_line.h"
#include "door/line/stdio_line.h"
#include "door/line/telnet.h"
#include "door/line/utf8_line.h"
#include "door/platform.h"

namespace qd {
namespace {

// The standard ports by number and by address.
const char* const kStandardDevices[] = {"/dev/ttyS0", "/dev/ttyS1", "/dev/ttyS2", "/dev/ttyS3"};
// Indexed alike with kStandardDevices: entry i matches port number i+1 or this address.
const int kStandardAddresses[] = {0x3F8, 0x2F8, 0x3E8, 0x2E8};

bool IsHexPrefix(const std::string& t) { return t.size() >= 2 && t[0] == '&' && (t[1] == 'H' || t[1] == 'h'); }

// "COM1" to "COM4", with or without the colon DOOR.SYS writes after a port:
// the standard ports 1 to 4; 0 for any other text.
int ComPortNumber(const std::string& text) {
  std::string t = Upper(Trim(text));
  if (!t.empty() && t.back() == ':') t.pop_back();
  // For example "COM2:" loses its colon and gives 2; "COM5" and "COM12" give 0.
  return t.size() == 4 && t.compare(0, 3, "COM") == 0 && t[3] >= '1' && t[3] <= '4' ? t[3] - '0' : 0;
}

// Text that is meant as a port number rather than a device path.
bool LooksLikeNumber(const std::string& text) {
  std::string t = Trim(text);
  return IsHexPrefix(t) || ComPortNumber(t) != 0 ||
         (!t.empty() && (std::isdigit(static_cast<unsigned char>(t[0])) || t[0] == '-' || t[0] == '+'));
}

std::string WholePortText(const std::string& port_text, const std::string& irq_text) {
  return irq_text.empty() ? port_text : port_text + "/" + irq_text;
}

}  // namespace

int PortNumber(const std::string& port_text) {
  std::string t = Trim(port_text);
  if (const int com = ComPortNumber(t)) return com;
  if (!IsHexPrefix(t)) return ReadNumber16(t);
  int value = 0;
  for (std::size_t i = 2; i < t.size() && std::isxdigit(static_cast<unsigned char>(t[i])); ++i) {
    // OR-ing 0x20 lowercases A-F so both cases map to 10-15; "&H3F8" gives 3*256 + 15*16 + 8 =
    // 1016, and anything past 0xFFFF gives 0.
    value = value * 16 + (std::isdigit(static_cast<unsigned char>(t[i])) ? t[i] - '0' : (t[i] | 0x20) - 'a' + 10);
    if (value > 0xFFFF) return 0;
  }
  return value;
}

LineChoice ChooseLine(const std::string& port_text, const std::string& irq_text, bool fossil, int comm_type,
                      int comm_handle) {
  LineChoice c;
  // A usable DOOR32.SYS handle settles the choice before any port text is read, and port_number
  // stays 0.
  if ((comm_type == 1 || comm_type == 2) && comm_handle >= 0) {
    c.kind = comm_type == 1 ? LineKind::kInheritedSerial : LineKind::kInheritedTelnet;
    c.handle = comm_handle;
    return c;
  }
  // A configuration saved by an editor that marks UTF-8 may begin with a
  // byte-order mark.
  std::string whole = Trim(WithoutByteOrderMark(WholePortText(port_text, irq_text)));
  // Only the part before the first slash is judged as a number; with no slash the whole text is
  // kept.
  std::string before_slash = whole.substr(0, whole.find('/'));
  if (LooksLikeNumber(before_slash)) c.port_number = PortNumber(before_slash);
  // The switch wins over the text, but the port number is still filled in from it.
  if (fossil) {
    c.kind = LineKind::kFossil;
    return c;
  }
  // "/dev/ttyUSB0" has an empty part before its slash, which is no number, so the whole text is
  // the device; "3/4" falls through to the port lookup.
  if (!LooksLikeNumber(before_slash) && whole.find('/') != std::string::npos) {
    c.kind = LineKind::kSerialDevice;
    c.device = whole;
  } else if (Upper(whole) == "STDIO") {
    c.kind = LineKind::kStdio;
  } else {
    // Port 2 or address 0x2F8 (760) both give /dev/ttyS1; any other number, 0 included, leaves
    // kNone.
    for (int i = 0; i < 4; ++i) {
      if (c.port_number == i + 1 || c.port_number == kStandardAddresses[i]) {
        c.kind = LineKind::kSerialDevice;
        c.device = kStandardDevices[i];
      }
    }
  }
  return c;
}

bool LineOnStandardIo(const std::string& port_text, const std::string& irq_text, bool fossil) {
  LineKind k = ChooseLine(port_text, irq_text, fossil).kind;
  // No handle is passed, so only the port text and the switch decide.
  return k == LineKind::kStdio || k == LineKind::kFossil;
}

std::string LineName(const LineChoice& choice) {
  switch (choice.kind) {
    case LineKind::kSerialDevice: return "serial device " + choice.device;
    case LineKind::kStdio: return "standard input/output";
    case LineKind::kFossil: return "standard input/output (FOSSIL)";
    case LineKind::kInheritedSerial: return "DOOR32.SYS serial handle " + std::to_string(choice.handle);
    case LineKind::kInheritedTelnet: return "DOOR32.SYS telnet handle " + std::to_string(choice.handle);
    case LineKind::kConnect: return "connection to " + choice.device;
    case LineKind::kNone: break;
  }
  return "no line";
}

std::string HandleProblem(const LineChoice& choice) {
  struct stat st;
  if (choice.handle < 0 || fstat(choice.handle, &st) != 0) return "not open";
  if (!S_ISSOCK(st.st_mode) && !isatty(choice.handle)) return "neither a socket nor a terminal";
  return "";
}

namespace {

std::unique_ptr<Line> MakeConnection(const LineChoice& choice) {
  switch (choice.kind) {
    case LineKind::kSerialDevice:
      return std::make_unique<SerialLine>(choice.device);
    case LineKind::kStdio:
    case LineKind::kFossil:
      if (std::string problem = StandardIoProblem(); !problem.empty()) throw RunTimeError(kDeviceIoError, problem);
      return std::make_unique<StdioLine>();
    case LineKind::kInheritedSerial:
    case LineKind::kInheritedTelnet:
      if (std::string problem = HandleProblem(choice); !problem.empty()) throw RunTimeError(kDeviceIoError, problem);
      // A comm type 2 handle that is a terminal is driven as a raw terminal line, not through
      // telnet.
      if (choice.kind == LineKind::kInheritedSerial || isatty(choice.handle))
        return std::make_unique<SerialLine>(choice.handle);
      return std::make_unique<TelnetLine>(std::make_unique<SocketLine>(choice.handle));
    case LineKind::kConnect:
      // The door's own connection is owned, so it is closed when the line is released.
      return std::make_unique<TelnetLine>(std::make_unique<SocketLine>(ConnectTo(choice.device), true));
    case LineKind::kNone:
      break;
  }
  // kNone gives a NullLine.
  return std::make_unique<NullLine>();
}

}  // namespace

std::unique_ptr<Line> MakeLine(const LineChoice& choice) {
  std::unique_ptr<Line> line = MakeConnection(choice);
  // A NullLine is never wrapped in UTF-8.
  if (choice.utf8 && choice.kind != LineKind::kNone) line = std::make_unique<Utf8Line>(std::move(line));
  return line;
}

namespace {

std::unique_ptr<Line>& InstalledLine() {
  static std::unique_ptr<Line> installed;
  return installed;
}

}  // namespace

void InstallLine(std::unique_ptr<Line> line) {
  std::unique_ptr<Line>& installed = InstalledLine();
  // The old line is closed before the assignment destroys it.
  if (installed) installed->Close();
  installed = std::move(line);
  ThePlatform().line = installed.get();
}

void SpeakUtf8OnInstalledLine() {
  std::unique_ptr<Line>& installed = InstalledLine();
  if (!installed) return;
  // The old line moves inside the wrapper without being closed, so the connection stays open; the
  // platform pointer then follows to the wrapper.
  installed = std::make_unique<Utf8Line>(std::move(installed));
  ThePlatform().line = installed.get();
}

}  // namespace qd
