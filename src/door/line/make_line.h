// Which line the caller is on, from the configured port text, the "FOSSIL"
// switch and a DOOR32.SYS connection handle, and the line the door holds
// for the visit.
#pragma once

#include <memory>
#include <string>

#include "door/line/line.h"

namespace qd {

enum class LineKind {
  kNone,             // port 0, another number, or text that is no number
  kSerialDevice,     // a device path: /dev/ttyS0-3 for the standard ports
  kStdio,            // "STDIO": standard input and output
  kFossil,           // the "FOSSIL" switch: standard input and output
  kInheritedSerial,  // DOOR32.SYS comm type 1: the BBS's serial descriptor
  kInheritedTelnet,  // DOOR32.SYS comm type 2: the BBS's telnet socket (or terminal)
  kConnect,          // CONNECT=HOST:PORT: a telnet connection the door makes to the BBS
};

struct LineChoice {
  LineKind kind = LineKind::kNone;
  std::string device;   // kSerialDevice; kConnect: its HOST:PORT
  int handle = -1;      // kInheritedSerial, kInheritedTelnet
  int port_number = 0;  // the port text as a number ("&H" reads hexadecimal)
  bool utf8 = false;    // the caller's text goes both ways as UTF-8
};

// The port text as a number: decimal, hexadecimal after "&H", or 1 to 4
// for "COM1" to "COM4".
int PortNumber(const std::string& port_text);

// Picks the line. `port_text` and `irq_text` are configuration line 1 split
// at its first "/" (a device path is put together again). A DOOR32.SYS
// handle (comm type 1 or 2) wins over the configuration.
LineChoice ChooseLine(const std::string& port_text, const std::string& irq_text, bool fossil,
                      int comm_type = -1, int comm_handle = -1);

// The configured line is standard input/output (there the caller is
// remote, whatever the drop file says).
bool LineOnStandardIo(const std::string& port_text, const std::string& irq_text, bool fossil);

// The line in words: "serial device /dev/ttyS1", "standard input/output",
// "DOOR32.SYS telnet handle 3", "connection to 127.0.0.1:2323", "no line".
std::string LineName(const LineChoice& choice);

// Why the descriptor a DOOR32.SYS names cannot carry the caller (kInherited
// kinds): "not open", or "neither a socket nor a terminal". Empty when it can.
std::string HandleProblem(const LineChoice& choice);

// Builds the line of `choice`: the connection, wrapped in the telnet
// protocol for a DOOR32.SYS telnet socket and a connection the door makes,
// and then in UTF-8 when asked. A DOOR32.SYS telnet handle that is a
// terminal (a pseudo-terminal the BBS runs the door on) is a terminal line
// in raw mode, as a serial one is. RunTimeError 57 when a device, handle or
// standard input/output cannot be used or the connection cannot be made.
std::unique_ptr<Line> MakeLine(const LineChoice& choice);

// Makes `line` the platform's line for the rest of the run. It is kept
// here, so its destructor gives the device back even when the program ends
// without ShutDown.
void InstallLine(std::unique_ptr<Line> line);
// From now on the installed line speaks UTF-8 (a caller whose terminal was
// found to decode it): it is wrapped as MakeLine wraps a UTF-8 line.
void SpeakUtf8OnInstalledLine();

}  // namespace qd
