#include "door/startup.h"

#include <unistd.h>

#include <functional>
#include <memory>

#include "common/colours.h"
#include "common/exit_status.h"
#include "common/files.h"
#include "common/identity.h"
#include "common/retry.h"
#include "common/text.h"
#include "door/activity_log.h"
#include "door/charset_probe.h"
#include "door/config.h"
#include "door/drop_file.h"
#include "door/end_signals.h"
#include "door/failure_report.h"
#include "door/hooks.h"
#include "door/input.h"
#include "door/line/caller_stream_log.h"
#include "door/line_control.h"
#include "door/open_line.h"
#include "door/platform.h"
#include "door/screen.h"
#include "door/status_line.h"
#include "door/terminal.h"
#include "door/visit_clock.h"
#include "door/watch/door_watch.h"
#include "door/watch/running_nodes.h"
#include "door/watch/watch_client.h"

namespace qd {

using namespace colour;

namespace {

// A start-up failure goes to the error handler, which shows the step's
// screen and ends the program.
[[noreturn]] void StartUpError(StartUp step, const RunTimeError& e) {
  SetStartUpStep(step);
  HandleFailure(e);
  throw e;  // the handler always ends the program here
}

// The caller's time limit set: a failure from here shows the start-up
// failure screen.
void StartClock(int minutes) {
  SetStartUpStep(StartUp::kTimeLimitSet);
  SetTimeLimit(minutes);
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

// A word the program does not know, or a value it cannot take: nothing
// runs, the sysop gets the usage.
[[noreturn]] void RefuseCommandLine(const std::string& what) {
  WriteStandardError("quorrel-draw: " + what);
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
  if (!cmd.unknown().empty()) RefuseCommandLine("unknown word \"" + cmd.unknown() + "\"");
  if (const std::string problem = WordValueProblem(cmd); !problem.empty()) RefuseCommandLine(problem);
  if (cmd.Has("HELP") || cmd.Has("VERSION")) {
    WriteStandardOutput(cmd.Has("HELP") ? UsageText() : VersionText() + "\n");
    throw ProgramExit{kExitOk};
  }
  if (cmd.Has("INSTALL")) RunReport(TheDoorHooks().lay_out_game_directory);
  if (cmd.Has("OWNER")) {
    WriteStandardError("quorrel-draw: OWNER= goes with INSTALL (quorrel-draw INSTALL DIR OWNER=USER)");
    throw ProgramExit{kExitUsage};
  }
  config->config_file = cmd.Value("SETUP");
  if (config->config_file.empty()) config->config_file = cmd.Value("CONFIG");
  if (config->config_file.empty()) config->config_file = kDefaultConfigFile;
  if (cmd.Has("SETUP")) {
    SetStartUpStep(StartUp::kCommandLine);
    SetFailureSubject(kExitFailure, "setup of " + config->config_file);
    RunTool("SETUP", TheDoorHooks().run_setup);
  }
  if (cmd.Has("CHECK")) RunReport(TheDoorHooks().run_check);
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
    PresentViewers(con);
    TheClock().Sleep(0.01);
  }
}

void PressAnyKeyLine() {
  PrintAt("* ", 23, 26, kYellow, kUnchanged);
  PrintHere("Press ", kWhite, kUnchanged);
  PrintHere("Any Key ", kYellow, kUnchanged);
  PrintHere("to continue", kWhite, kUnchanged);
  PrintHere(" *", kYellow, kUnchanged);
  WaitKey(kAnyKey);
}

// The start-up's steps, in the order DoorStartUp runs them.

// The caller's two streams side by side, when the test harness asks for
// them; kept for the whole run. Opened once the caller's line is open, so
// that the log's descriptor cannot take the number of a DOOR32.SYS handle.
void LogCallerStreamsWhenAsked() {
  static std::unique_ptr<CallerStreamLog> log = OpenCallerStreamLogFromEnvironment();
  if (log) TheLineViewer().SetStreamLog(log.get());
}

// The local screen cleared; the start-up phase begins.
void BeginStartUp() {
  Console& con = TheConsole();
  con.SetWindow(1, kScreenRows);
  con.ClearWindow();
  TheVisitClock().door_phase = 1;
}

// The command line: words of the table only. The tools that need no
// configuration end the program here; without a configuration file the
// door does not start.
void ReadCommandLine(const std::vector<std::string>& words) {
  DoorConfig& config = TheDoorConfig();
  config.words = ParseCommandLine(words);
  RunToolsBeforeTheConfiguration(&config);
  if (!FileExists(config.config_file)) NoConfiguration(config.config_file);
}

// Local play and the editor show a configuration failure on the terminal,
// so the terminal is taken before the configuration is read.
void ReadConfigurationForStartUp() {
  DoorConfig& config = TheDoorConfig();
  const CommandLine& cmd = config.words;
  config.local = cmd.Has("LOCAL");
  if (cmd.Has("EDIT")) NeedTerminal("EDIT");
  if (config.local) AttachSysopTerminal();
  SetFailureSubject(kExitConfiguration, "configuration " + config.config_file);
  try {
    ReadConfiguration();
  } catch (const RunTimeError& e) {
    StartUpError(StartUp::kConfiguration, e);
  }
  ClearFailureSubject();
  ApplyCommandLineWords(&config);
  config.fossil = cmd.Has("FOSSIL");
  config.split = cmd.Has("SPLIT");
  config.alias = cmd.Has("ALIAS");
  config.charset = CharsetOfWords(cmd).value_or(Charset::kCp437);
}

// The tools that need the configuration (the editor, the league run) and
// the help screen end the program here.
void RunToolsAfterTheConfiguration() {
  const DoorConfig& config = TheDoorConfig();
  const CommandLine& cmd = config.words;
  Console& con = TheConsole();
  if (cmd.Has("EDIT")) {
    SetStartUpStep(StartUp::kConfiguration);
    SetFailureSubject(kExitFailure, "data editor");
    TheWriterState().local_only = true;
    if (TheDoorHooks().run_data_editor) TheDoorHooks().run_data_editor();
    SetColours(kGrey, kBlack);
    con.SetWindow(1, kScreenRows);
    con.ClearWindow();
    ShutDown();
  }
  if (cmd.Has("IBBS")) {
    // The league run often comes from a scheduler: its console lines are
    // left on standard output as well.
    SetStartUpStep(StartUp::kCommandLine);
    SetFailureSubject(kExitFailure, "league run");
    int status = TheDoorHooks().process_league ? TheDoorHooks().process_league(cmd.Rest("IBBS")) : 0;
    DetachSysopTerminal();
    PrintConsoleTranscript();
    if (status != 0) throw ProgramExit{status};
    ShutDown();
  }
  if (!config.local && cmd.Has("?")) {
    AttachSysopTerminal();
    StartUpError(StartUp::kCommandLine, RunTimeError(kDoorError, "help screen"));
  }
}

// The local display kind, once the console is on the sysop's terminal. A
// caller on standard input/output leaves the console headless.
void SetUpConsole() {
  const DoorConfig& config = TheDoorConfig();
  if (config.local || !CallerOnStandardIo(config)) AttachSysopTerminal();
  TheWriterState().local_display_kind = SysopTerminalMonochrome() ? kMonoDisplay : kColourDisplay;
}

// Local mode: the sysop plays at the console. Otherwise a caller: the drop
// file and the line.
void SetUpPlayer() {
  DoorConfig& config = TheDoorConfig();
  CallerInfo& caller = TheCallerInfo();
  if (config.local) {
    TheWriterState().local_only = true;
    caller.player_name = config.alias ? "SYSOP" : Upper(PlayerNameOf(config.sysop_name));
    caller.baud_text = "Local";
    StartClock(99);
    return;
  }
  SplitPortText(&config);
  SetFailureSubject(kExitDropFile, "drop file " + config.drop_file_full_name);
  if (!FileExists(config.drop_file_full_name))
    StartUpError(StartUp::kDropFileLookup, RunTimeError(kFileNotFound, "not found"));
  try {
    ReadDropFile();
  } catch (const RunTimeError& e) {
    HandleFailure(e);
  }
  caller.player_name = Upper(Trim(caller.player_name));
  if (TheWriterState().local_only) return;
  OpenLine();
  LogCallerStreamsWhenAsked();
}

// The screens made ready: the display mode of a local-only door, the time
// before midnight, a RIPscrip terminal's text window, the status line and
// light grey on black (set without sending anything).
void PrepareScreens() {
  const DoorConfig& config = TheDoorConfig();
  WriterState& term = TheWriterState();
  Console& con = TheConsole();
  SetFailureSubject(kExitFailure, "start-up");
  // The sysop may watch the visit from another terminal, a local game too.
  StartWatch(VisitNode());
  // A local-only door shows what the console can show.
  if (term.local_only) term.display_mode = term.local_display_kind;
  // Only multi-node operation cuts the time before midnight.
  if (!config.multi_node) TheVisitClock().time_adjustment = 0;
  if (TheCallerInfo().rip_terminal) PrintAt("!|w0000270N02|1K|#|#|#\r", -1, -1, kUnchanged, kUnchanged);
  DrawStatusLine();
  if (config.local) ToggleKeyboardMark();
  con.SetColours(kGrey, kBlack);
  term.foreground = kGrey;
  term.background = kBlack;
}

// The log's IN line.
void NoteInLine() {
  const CallerInfo& caller = TheCallerInfo();
  Clock& sys = TheClock();
  SetInLine("IN: " + caller.player_name + " " + FormatTimeHm(sys.SecondsSinceMidnight()) + " " +
            FormatDate(sys.Today()) + " " + caller.baud_text + " " +
            (TheWriterState().display_mode == kColourDisplay ? "Color" : "Mono"));
}

// The welcome screen, the time adjustment question, then the display
// question or a key to go on.
void Welcome() {
  WriterState& term = TheWriterState();
  const VisitClock& clock = TheVisitClock();
  ShowScreen(Screen::kWelcome, true);
  if (clock.time_adjustment > 0) {
    ShowScreen(Screen::kTimeAdjustment, false);
    for (;;) {
      const Key k = Upper(WaitKey(kLetters));
      if (k == Key('Y')) break;
      if (k == Key('N')) EndVisitFromDoor(kNoToTimeAdjustment);
    }
  }
  if (term.display_mode != kColourDisplay) {
    ShowScreen(Screen::kDisplay, false);
    for (;;) {
      const Key k = Upper(WaitKey(kLetters));
      if (k == Key('C')) { term.display_mode = kColourDisplay; break; }
      if (k == Key('M')) { term.display_mode = kMonoDisplay; break; }
      if (k == Key('A')) EndVisitFromDoor(kNoneAnsiAborted);
    }
  } else if (clock.time_adjustment == 0) {
    PressAnyKeyLine();
  }
}

// The start-up is over: failures from here are the game's.
void EndStartUp() {
  SetStartUpStep(StartUp::kNone);
  ClearFailureSubject();
  if (TheDoorConfig().split) SplitScreen();
}

}  // namespace

void ReadConfiguration() {
  DoorConfig& config = TheDoorConfig();
  SetStartUpStep(StartUp::kConfiguration);
  std::vector<std::string> lines = ReadLines(config.config_file, Share::kNone);
  ParseConfiguration(lines, &config);
}

// Reads the configured drop file and fills CallerInfo; sets the time limit,
// the local-only flag and the display mode.
void ReadDropFile() {
  const DoorConfig& config = TheDoorConfig();
  SetStartUpStep(StartUp::kDropFileRead);
  std::vector<std::string> lines =
      RunFileStep([&] { return ReadLines(config.drop_file_full_name, SharedMode()); });
  DropKind kind = DropKindOf(config.drop_file_name);
  if (kind == DropKind::kUnknown) {
    SetStartUpStep(StartUp::kDropFileKind);
    throw RunTimeError(kDoorError, "\"" + config.drop_file_name + "\" " + kUnknownDropKind);
  }
  DropFileOptions options;
  options.alias = config.alias;
  options.never_local = CallerNeverLocal(config);
  DropFileFields f = ParseDropFile(kind, lines, options);
  // Every nameless caller would share one record: a drop file without the
  // caller's name, or with one of spaces and control bytes only, is one the
  // door cannot use.
  if (f.caller.player_name.empty())
    throw RunTimeError(kDoorError, "it names no caller (the caller's name is missing or blank)");
  TheCallerInfo() = f.caller;
  StartClock(f.caller.minutes);
  TheWriterState().display_mode = f.caller.display_mode;
  TheWriterState().local_only = f.caller.local;
}

void DoorStartUp(const std::vector<std::string>& words) {
  BeginStartUp();
  ReadCommandLine(words);
  ReadConfigurationForStartUp();
  RunToolsAfterTheConfiguration();
  SetUpConsole();
  SetUpPlayer();
  SettleCallerCharset();
  PrepareScreens();
  NoteInLine();
  Welcome();
  EndStartUp();
}

}  // namespace qd
