// Opening the caller's line at the end of the start-up.
#include "door/open_line.h"

#include <string>

#include "common/errors.h"
#include "common/exit_status.h"
#include "common/retry.h"
#include "door/config.h"
#include "door/drop_file.h"
#include "door/failure_report.h"
#include "door/input.h"
#include "door/line/make_line.h"
#include "door/line/stdio_line.h"
#include "door/line_control.h"
#include "door/platform.h"
#include "door/startup_state.h"

namespace qd {
namespace {

// The answer of a FOSSIL driver that is present.
constexpr int kFossilSignature = 6484;

// The FOSSIL driver's part is played by the BBS's own connection on
// standard input/output: it "answers" when there is one to talk to.
int FossilStatus(const LineChoice& choice) {
  if (choice.port_number == 0) return -1;  // nothing opened: the switch's mark stays
  return StandardInputIsConnection() ? kFossilSignature : 0;
}

// Local screen only: the caller's line is of no use yet.
void TellSysop(const std::string& text) {
  Console& con = TheConsole();
  con.Write(text);
  con.NewLine();
}

}  // namespace

LineChoice CallerLineChoice(const DoorConfig& config, const CallerInfo& caller) {
  if (config.connect.empty())
    return ChooseLine(config.port_text, config.irq_text, config.fossil, caller.comm_type, caller.comm_handle);
  LineChoice choice;
  choice.kind = LineKind::kConnect;
  choice.device = config.connect;
  return choice;
}

bool CallerOnStandardIo(const DoorConfig& config) {
  return config.connect.empty() && LineOnStandardIo(config.port_text, config.irq_text, config.fossil);
}

bool CallerNeverLocal(const DoorConfig& config) { return !config.connect.empty() || CallerOnStandardIo(config); }

void OpenLine() {
  const DoorConfig& config = TheDoorConfig();
  LineChoice choice = CallerLineChoice(config, TheCallerInfo());
  choice.utf8 = config.charset == Charset::kUtf8;
  SetFailureSubject(kExitLine, "caller's line, " + LineName(choice));
  if (choice.kind == LineKind::kFossil) {
    int status = FossilStatus(choice);
    if (status != kFossilSignature) {
      TellSysop("Fossil Error #" + std::to_string(status) + " / ");
      TellSysop("Shutting Down Door...");
      TellSysop("Try Door Using Standard COM Port Addressing...");
      Pause(5, true);
      SetStartUpStep(StartUp::kNone);
      RunTimeError failure(kDoorError, "no connection on standard input for the FOSSIL switch");
      HandleFailure(failure);  // reports the failure and ends the program
      throw failure;
    }
  }
  std::unique_ptr<Line> line = RunFileStep([&] { return MakeLine(choice); });
  InstallLine(std::move(line));
  SetLineOpen(true);
  if (choice.kind == LineKind::kFossil) {
    TellSysop("Using Dectected Fossil...");
    Pause(1, true);
  }
}

}  // namespace qd
