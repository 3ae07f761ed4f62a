#include "door/startup.h"

#include <unistd.h>

#include <functional>

#include "common/exit_status.h"
#include "common/files.h"
#include "common/identity.h"
#include "common/retry.h"
#include "common/text.h"
#include "door/config.h"
#include "door/drop_file.h"
#include "door/end_signals.h"
#include "door/error_handler.h"
#include "door/failure_report.h"
#include "door/hooks.h"
#include "door/input.h"
#include "door/line/make_line.h"
#include "door/line_control.h"
#include "door/platform.h"
#include "door/screen.h"
#include "door/terminal.h"
#include "door/visit_clock.h"
#include "door/watch/door_watch.h"
#include "door/watch/running_nodes.h"
#include "door/watch/watch_client.h"

namespace qd {
namespace {

int g_step = 0;
std::string g_in_line;

// A start-up failure goes to the error handler, which shows the step's
// screen and ends the program.
[[noreturn]] void StartUpError(int step, const RunTimeError& e) {
  SetStartUpStep(step);
  HandleFailure(e);
  throw e;  // the handler always ends the program here
}

// The sysop's tools that draw on the console need the terminal.
void NeedTerminal(const char* word) {
  if (AttachSysopTerminal()) return;
  WriteStandardError(std::string("quorrel-draw: ") + word + " needs a terminal for its screen");
  throw ProgramExit{kExitFailure};
}

[[noreturn]] void RunTool(const char* word, const std::function<void()>& tool) {
  NeedTerminal(word);
  if (tool) tool();
  ShutDown();
}

// A tool that reports on standard output and gives the exit status.
[[noreturn]] void RunReport(const std::function<int()>& tool) { throw ProgramExit{tool ? tool() : kExitOk}; }

// A word the program does not know: nothing runs, the sysop gets the usage.
[[noreturn]] void RefuseCommandLine(const std::string& word) {
  WriteStandardError("quorrel-draw: unknown word \"" + word + "\"");
  WriteStandardError(UsageText());
  throw ProgramExit{kExitUsage};
}

// Without a configuration the door cannot know its caller's line or its
// files; the setup runs only when the sysop asks for it by name.
[[noreturn]] void NoConfiguration(const std::string& file) {
  SetFailureSubject(kExitConfiguration, file == kDefaultConfigFile ? "no configuration" : "no configuration " + file);
  NoteFailureDetail(MissingConfigurationAdvice(file));
  const std::string line = ErrorLogLine(kFileNotFound);
  ReportStartUpFailure(kFileNotFound);
  // Standard error may be a log file: a sysop at a terminal sees it too.
  if (isatty(STDOUT_FILENO) && !StandardOutputIsStandardError()) WriteStandardOutput(line + "\n");
  ShutDown();
}

// The words that end the program before the configuration is read: a word
// the program does not know, the usage and the version, INSTALL, SETUP
// (before the file is read, so that the setup can mend a file the door
// cannot read), CHECK, and the sysop's WATCH and NODES, which need no
// configuration: they find the nodes by their sockets. Also settles which
// configuration file is read:
// SETUP's own, CONFIG=FILE, or QUORR-DR.CFG.
void RunToolsBeforeTheConfiguration(DoorConfig* config) {
  const CommandLine& cmd = config->words;
  if (!cmd.unknown().empty()) RefuseCommandLine(cmd.unknown());
  if (cmd.Has("HELP") || cmd.Has("VERSION")) {
    WriteStandardOutput(cmd.Has("HELP") ? UsageText() : VersionText() + "\n");
    throw ProgramExit{kExitOk};
  }
  if (cmd.Has("INSTALL")) RunReport(Hooks().lay_out_game_directory);
  config->config_file = cmd.Value("SETUP");
  if (config->config_file.empty()) config->config_file = cmd.Value("CONFIG");
  if (config->config_file.empty()) config->config_file = kDefaultConfigFile;
  if (cmd.Has("SETUP")) {
    SetStartUpStep(1);
    SetFailureSubject(kExitFailure, "setup of " + config->config_file);
    RunTool("SETUP", Hooks().run_setup);
  }
  if (cmd.Has("CHECK")) RunReport(Hooks().run_check);
  // WATCH keeps the end signals' handlers, so that a signal gives the
  // sysop's terminal back before it ends; NODES ends at once.
  if (cmd.Has("WATCH")) RunReport([&cmd] { return RunWatch(cmd.Value("WATCH")); });
  if (cmd.Has("NODES")) {
    RestoreEndSignals();
    RunReport(RunNodes);
  }
}

// The split effect: the picture opens from the middle of the local screen.
void SplitScreen() {
  Console& con = TheConsole();
  for (int pass = 0; pass < 40; ++pass) {
    con.ShiftRect(3, 1, 16, 40, 1, 0x07);
    con.ShiftRect(3, 41, 16, 80, -1, 0x07);
    PresentViewers();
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

void DoorStartUp(const std::vector<std::string>& words) {
  DoorConfig& config = Config();
  TerminalState& term = Terminal();
  VisitClock& clock = TheVisitClock();
  Console& con = TheConsole();
  // 1. Clear the local screen; the start-up phase begins.
  con.SetWindow(1, kScreenRows);
  con.ClearWindow();
  clock.door_phase = 1;
  // The command line: words of the table only. The tools that need no
  // configuration end the program here.
  config.words = ParseCommandLine(words);
  const CommandLine& cmd = config.words;
  RunToolsBeforeTheConfiguration(&config);
  // 4. Without a configuration file the door does not start.
  if (!FileExists(config.config_file)) NoConfiguration(config.config_file);
  // Local play and the editor show a configuration failure on the terminal.
  config.local = cmd.Has("LOCAL");
  if (cmd.Has("EDIT")) NeedTerminal("EDIT");
  if (config.local) AttachSysopTerminal();
  // 5-7. The configuration.
  SetFailureSubject(kExitConfiguration, "configuration " + config.config_file);
  try {
    ReadConfiguration();
  } catch (const RunTimeError& e) {
    StartUpError(2, e);
  }
  ClearFailureSubject();
  // 8. The command line's switches.
  config.fossil = cmd.Has("FOSSIL");
  config.split = cmd.Has("SPLIT");
  config.alias = cmd.Has("ALIAS");
  config.utf8 = cmd.Has("UTF8");
  if (cmd.Has("EDIT")) {
    SetStartUpStep(2);
    SetFailureSubject(kExitFailure, "data editor");
    term.local_only = true;
    if (Hooks().run_data_editor) Hooks().run_data_editor();
    SetColours(7, 0);
    con.SetWindow(1, kScreenRows);
    con.ClearWindow();
    ShutDown();
  }
  if (cmd.Has("IBBS")) {
    // The league run often comes from a scheduler: its console lines are
    // left on standard output as well.
    SetStartUpStep(1);
    SetFailureSubject(kExitFailure, "league run");
    int status = Hooks().process_league ? Hooks().process_league(cmd.Rest("IBBS")) : 0;
    DetachSysopTerminal();
    PrintConsoleTranscript();
    if (status != 0) throw ProgramExit{status};
    ShutDown();
  }
  if (!config.local && cmd.Has("?")) {
    AttachSysopTerminal();
    StartUpError(1, RunTimeError(kDoorError, "help screen"));
  }
  // 2. The local display kind, once the console is on the sysop's terminal.
  // A caller on standard input/output leaves the console headless.
  if (config.local || !LineOnStandardIo(config.port_text, config.irq_text, config.fossil)) AttachSysopTerminal();
  term.local_display_kind = SysopTerminalMonochrome() ? 2 : 1;
  CallerInfo& caller = Caller();
  if (config.local) {
    // 9. Local mode: the sysop plays at the console.
    term.local_only = true;
    caller.player_name = config.alias ? "SYSOP" : Upper(config.sysop_name);
    caller.baud_text = "Local";
    SetTimeLimit(99);
  } else {
    // 10. A caller: the drop file and the line.
    SplitPortText(&config);
    SetFailureSubject(kExitDropFile, "drop file " + config.drop_file_full_name);
    if (!FileExists(config.drop_file_full_name)) StartUpError(3, RunTimeError(kFileNotFound, "not found"));
    try {
      ReadDropFile();
    } catch (const RunTimeError& e) {
      HandleFailure(e);
    }
    caller.player_name = Upper(Trim(caller.player_name));
    if (!term.local_only) OpenLine();
  }
  SetFailureSubject(kExitFailure, "start-up");
  // The sysop may watch the visit from another terminal, a local game too.
  StartWatch(VisitNode());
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
  ClearFailureSubject();
  if (config.split) SplitScreen();
}

}  // namespace qd
