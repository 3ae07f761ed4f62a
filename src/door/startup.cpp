#include "door/startup.h"

#include <unistd.h>

#include "common/files.h"
#include "common/identity.h"
#include "common/retry.h"
#include "common/text.h"
#include "door/config.h"
#include "door/drop_file.h"
#include "door/error_handler.h"
#include "door/hooks.h"
#include "door/input.h"
#include "door/line/make_line.h"
#include "door/line_control.h"
#include "door/platform.h"
#include "door/screen.h"
#include "door/terminal.h"
#include "door/visit_clock.h"

namespace qd {
namespace {

int g_step = 0;
std::string g_in_line;

bool Has(const std::string& command_line, const char* word) {
  return command_line.find(word) != std::string::npos;
}

// A start-up failure goes to the error handler, which shows the step's
// screen and ends the program.
[[noreturn]] void StartUpError(int step, int number) {
  SetStartUpStep(step);
  HandleFailure(RunTimeError(number));
  throw RunTimeError(number);  // the handler always ends the program here
}

[[noreturn]] void RunTool(const std::function<void()>& tool) {
  AttachSysopTerminal();
  if (tool) tool();
  ShutDown();
}

// The split effect: the picture opens from the middle of the local screen.
void SplitScreen() {
  Console& con = TheConsole();
  for (int pass = 0; pass < 40; ++pass) {
    con.ShiftRect(3, 1, 16, 40, 1, 0x07);
    con.ShiftRect(3, 41, 16, 80, -1, 0x07);
    con.Present();
    TheClock().Sleep(0.01);
  }
}

void PressAnyKeyLine() {
  PrintAt("* ", 23, 26, 14, -1);
  PrintHere("Press ", 15, -1);
  PrintHere("Any Key ", 14, -1);
  PrintHere("to continue", 15, -1);
  PrintHere(" *", 14, -1);
  WaitKey(kAnyKey);
}

}  // namespace

int StartUpStep() { return g_step; }
void SetStartUpStep(int step) { g_step = step; }
const std::string& InLine() { return g_in_line; }
void SetInLine(const std::string& line) { g_in_line = line; }

void ReadConfiguration() {
  DoorConfig& config = Config();
  SetStartUpStep(2);
  std::vector<std::string> lines = ReadLines(config.config_file, Share::kNone);
  ParseConfiguration(lines, &config);
}

void DoorStartUp(const std::string& command_line) {
  DoorConfig& config = Config();
  TerminalState& term = Terminal();
  VisitClock& clock = TheVisitClock();
  Console& con = TheConsole();
  // 1. Clear the local screen; the start-up phase begins.
  con.SetWindow(1, kScreenRows);
  con.ClearWindow();
  clock.door_phase = 1;
  config.command_line = Upper(command_line);
  const std::string& cmd = config.command_line;
  // 4. Without a configuration file the setup runs instead of the door;
  // "SETUP" runs it before the file is read, so that the setup can mend a
  // file the door cannot read.
  if (!FileExists(config.config_file) || Has(cmd, "SETUP")) {
    SetStartUpStep(1);
    RunTool(Hooks().run_setup);
  }
  // 5-7. The configuration.
  try {
    ReadConfiguration();
  } catch (const RunTimeError& e) {
    StartUpError(2, e.number());
  }
  // 8. The command line.
  config.fossil = Has(cmd, "FOSSIL");
  config.split = Has(cmd, "SPLIT");
  config.alias = Has(cmd, "ALIAS");
  if (Has(cmd, "EDIT")) {
    SetStartUpStep(2);
    term.local_only = true;
    AttachSysopTerminal();
    if (Hooks().run_data_editor) Hooks().run_data_editor();
    SetColours(7, 0);
    con.SetWindow(1, kScreenRows);
    con.ClearWindow();
    ShutDown();
  }
  if (Has(cmd, "IBBS")) {
    // The league run often comes from a scheduler: its console lines are
    // left on standard output as well.
    SetStartUpStep(1);
    if (Hooks().process_league) Hooks().process_league();
    DetachSysopTerminal();
    PrintConsoleTranscript();
    ShutDown();
  }
  config.local = Has(cmd, "LOCAL");
  if (!config.local && Trim(cmd) == "?") {
    AttachSysopTerminal();
    StartUpError(1, kDoorError);
  }
  // 2. The local display kind, once the console is on the sysop's terminal.
  // A caller on standard input/output leaves the console headless.
  if (config.local || !LineOnStandardIo(config.port_text, config.irq_text, config.fossil)) AttachSysopTerminal();
  term.local_display_kind = con.Monochrome() ? 2 : 1;
  CallerInfo& caller = Caller();
  if (config.local) {
    // 9. Local mode: the sysop plays at the console.
    term.local_only = true;
    caller.player_name = config.alias ? "SYSOP" : Upper(config.sysop_name);
    caller.baud_text = "Local";
    SetTimeLimit(99);
  } else {
    // 10. A caller: the drop file and the line.
    std::size_t slash = config.port_text.find('/');
    // A device path ("/dev/ttyS1") is no port with an IRQ.
    if (slash != std::string::npos && slash != 0) {
      config.irq_text = config.port_text.substr(slash + 1);
      config.port_text = config.port_text.substr(0, slash);
    }
    if (!FileExists(config.drop_file_full_name)) StartUpError(3, kFileNotFound);
    try {
      ReadDropFile();
    } catch (const RunTimeError& e) {
      HandleFailure(e);
    }
    caller.player_name = Upper(Trim(caller.player_name));
    if (!term.local_only) OpenLine();
  }
  // 11. A local-only door shows what the console can show.
  if (term.local_only) term.display_mode = term.local_display_kind;
  // 12. Only multi-node operation cuts the time before midnight.
  if (!config.multi_node) clock.time_adjustment = 0;
  // 13. RIPscrip terminals get their text window reset.
  if (caller.rip_terminal) PrintAt("!|w0000270N02|1K|#|#|#\r", -1, -1, -1, -1);
  // 14. The status line.
  DrawStatusLine();
  if (config.local) ToggleKeyboardMark();
  // 15. Light grey on black, without sending anything.
  con.SetColours(7, 0);
  term.foreground = 7;
  term.background = 0;
  // 16. The log's IN line.
  Clock& sys = TheClock();
  SetInLine("IN: " + caller.player_name + " " + FormatTimeHm(sys.SecondsSinceMidnight()) + " " +
            FormatDate(sys.Today()) + " " + caller.baud_text + " " + (term.display_mode == 1 ? "Color" : "Mono"));
  // 17. The welcome screen.
  ShowScreen(1, true);
  // 18. The time adjustment question.
  if (clock.time_adjustment > 0) {
    ShowScreen(3, false);
    for (;;) {
      std::string k = Upper(WaitKey(kLetters));
      if (k == "Y") break;
      if (k == "N") EndVisitFromDoor(kNoToTimeAdjustment);
    }
  }
  // 19. The display question, or a key to go on.
  if (term.display_mode != 1) {
    ShowScreen(9, false);
    for (;;) {
      std::string k = Upper(WaitKey(kLetters));
      if (k == "C") { term.display_mode = 1; break; }
      if (k == "M") { term.display_mode = 2; break; }
      if (k == "A") EndVisitFromDoor(kNoneAnsiAborted);
    }
  } else if (clock.time_adjustment == 0) {
    PressAnyKeyLine();
  }
  // 20-21.
  SetStartUpStep(0);
  if (config.split) SplitScreen();
}

}  // namespace qd
