#include "visit/check.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "common/cp437.h"
#include "common/errors.h"
#include "common/exit_status.h"
#include "common/files.h"
#include "common/identity.h"
#include "common/retry.h"
#include "common/text.h"
#include "door/drop_file.h"
#include "door/line/make_line.h"
#include "door/line/stdio_line.h"
#include "door/platform.h"
#include "records/visit_state.h"
#include "visit/visit_driver.h"

namespace qd {

void CheckReport::Heading(const std::string& text) { lines_.push_back(text); }
void CheckReport::Say(const std::string& text) { lines_.push_back("  " + text); }

void CheckReport::Warn(const std::string& text) {
  ++warnings_;
  lines_.push_back("  warning: " + text);
}

void CheckReport::Problem(int exit_status, const std::string& text) {
  ++problems_;
  if (status_ == kExitOk) status_ = exit_status;
  lines_.push_back("  PROBLEM: " + text);
}

namespace {

// Text from a file, safe and readable on the sysop's terminal.
std::string Shown(const std::string& text) { return Cp437ToUtf8(Harmless(text)); }

std::string Quoted(const std::string& text) { return "\"" + Shown(text) + "\""; }

// What an environment reference in a configuration line came to.
void SayReference(const std::string& raw, const DoorConfig& config, CheckReport* report) {
  const std::size_t a = raw.find('%');
  if (a == std::string::npos) return;
  if (!config.multi_node) {
    report->Say("    single-node operation: the \"%\" is used as it stands");
    return;
  }
  const std::size_t b = raw.find('%', a + 1);
  const std::string name = raw.substr(a + 1, b - a - 1);
  const char* value = std::getenv(name.c_str());
  if (value == nullptr || Trim(value).empty())
    report->Warn("the environment variable " + name + " is not set here: the line is used as it stands");
  else
    report->Say("    " + name + " is " + Quoted(value) + " here");
}

// Lines 1 to 14 as the start-up and the visit read them. False when the
// configuration cannot be used at all.
bool CheckConfiguration(DoorConfig* config, CheckReport* report) {
  report->Heading("Configuration " + config->config_file);
  if (!FileExists(config->config_file)) {
    report->Problem(kExitConfiguration, "not found: " + MissingConfigurationAdvice(config->config_file));
    return false;
  }
  std::vector<std::string> lines;
  try {
    lines = ReadLines(config->config_file, Share::kNone);
    ParseConfiguration(lines, config);
  } catch (const RunTimeError& e) {
    report->Problem(kExitConfiguration, e.what());
    return false;
  }
  const LineChoice port = ChooseLine(config->port_text, "", config->fossil);
  report->Say("1  port: " + Quoted(config->port_text) + " (" + LineName(port) + ")");
  SayReference(Trim(lines[0]), *config, report);
  report->Say(std::string("2  multi-node operation: ") + (config->multi_node ? "yes" : "no"));
  report->Say("3  BBS name: " + Quoted(config->bbs_name));
  report->Say("4  sysop name: " + Quoted(config->sysop_name));
  report->Say("5  drop file name: " + Quoted(config->drop_file_name));
  report->Say("6  drop file directory: " + Quoted(Trim(lines[5])) + ", so the drop file is " +
              Quoted(config->drop_file_full_name));
  SayReference(Trim(lines[5]), *config, report);
  report->Say(std::string("7  activity log: ") + (Upper(config->log_setting) == "LOG" ? "kept" : "not kept") + " (" +
              Quoted(config->log_setting) + ")");
  report->Say("8  ASCII bulletin: " + Quoted(config->ascii_bulletin));
  report->Say("9  ANSI bulletin: " + Quoted(config->ansi_bulletin));
  report->Say("10 BBS software: " + Quoted(config->bbs_software));
  report->Say("11 comment: " + Quoted(config->comment) +
              (Trim(lines[10]).size() > 50 ? " (cut to its first 50 characters)" : ""));
  VisitState settings;
  try {
    ApplyGameSettings(lines, &settings);
  } catch (const RunTimeError& e) {
    report->Problem(kExitConfiguration, e.what());
    return true;
  }
  auto setting = [&](int line, const char* meaning, int value) {
    const std::string typed = Trim(lines[static_cast<std::size_t>(line - 1)]);
    std::string text = std::to_string(line) + " " + meaning + ": " + std::to_string(value);
    if (typed != std::to_string(value)) text += " (the line reads " + Quoted(typed) + ")";
    report->Say(text);
  };
  setting(12, "hands per day", settings.hands_per_day);
  setting(13, "extra days per day", settings.extra_days_per_day);
  setting(14, "play-ahead start day", settings.play_ahead_start_day);
  return true;
}

// The drop file as the caller's start-up reads it. False when it cannot be
// read, so there is no caller to check the line for.
bool CheckDropFile(const DoorConfig& config, CallerInfo* caller, CheckReport* report) {
  report->Heading("Drop file " + config.drop_file_full_name);
  if (!FileExists(config.drop_file_full_name)) {
    report->Problem(kExitDropFile, "not found (lines 6 and 5 of " + config.config_file + " point there)");
    return false;
  }
  std::vector<std::string> lines;
  try {
    lines = ReadLines(config.drop_file_full_name, SharedMode());
  } catch (const RunTimeError& e) {
    report->Problem(kExitDropFile, std::string("cannot be read: ") + e.what());
    return false;
  }
  const DropKind kind = DropKindOf(config.drop_file_name);
  if (kind == DropKind::kUnknown) {
    report->Problem(kExitDropFile, Quoted(config.drop_file_name) + " (line 5) " + kUnknownDropKind);
    return false;
  }
  DropFileOptions options;
  options.alias = config.alias;
  options.line_on_stdio = LineOnStandardIo(config.port_text, config.irq_text, config.fossil);
  const DropFileFields f = ParseDropFile(kind, lines, options);
  *caller = f.caller;
  const std::string name = Upper(Trim(f.caller.player_name));
  report->Say("kind: " + DropKindName(kind));
  report->Say("caller: " + Quoted(name) + (config.alias ? " (the alias, with ALIAS)" : ""));
  if (name.empty()) report->Problem(kExitDropFile, "it names no caller: the door refuses it");
  report->Say("minutes left: " + std::to_string(f.caller.minutes));
  if (f.caller.minutes <= 0) report->Warn("no minutes left: the visit would end at its first wait");
  report->Say(std::string("emulation: ") + (f.caller.rip_terminal       ? "RIP (colour)"
                                            : f.caller.display_mode == kColourDisplay ? "ANSI colour"
                                                                         : "none said: the caller is asked colour or mono"));
  if (f.caller.local) report->Say("the caller is local: played at the console, no line is opened");
  if (f.baud_unreadable) report->Problem(kExitDropFile, "line 5 has no space before the baud rate");
  return true;
}

// The line the caller's start-up would open, and whether it can be used.
void CheckLine(const DoorConfig& config, const CallerInfo& caller, CheckReport* report) {
  if (caller.local) return;
  DoorConfig split = config;
  SplitPortText(&split);
  const LineChoice choice = ChooseLine(split.port_text, split.irq_text, split.fossil, caller.comm_type, caller.comm_handle);
  report->Heading("Line: " + LineName(choice));
  switch (choice.kind) {
    case LineKind::kNone:
      if (Trim(config.port_text) == "0")
        report->Warn("port 0: nothing is sent to the caller or read from them");
      else
        report->Warn("the port " + Quoted(config.port_text) +
                     " is none the door knows (STDIO, a device path, 1 to 4, COM1 to COM4, 0): nothing would reach the caller");
      break;
    case LineKind::kSerialDevice:
      if (access(choice.device.c_str(), R_OK | W_OK) != 0)
        report->Problem(kExitLine, "cannot be opened: " + std::string(std::strerror(errno)));
      else
        report->Say("can be opened for reading and writing");
      break;
    case LineKind::kStdio:
    case LineKind::kFossil:
      if (StandardInputIsConnection())
        report->Say("standard input is a terminal, socket or pipe");
      else
        report->Problem(kExitLine, "standard input is no terminal, socket or pipe");
      break;
    case LineKind::kInheritedSerial:
    case LineKind::kInheritedTelnet:
      if (fcntl(choice.handle, F_GETFD) == -1) {
        report->Warn("not open in this run: the BBS hands it over when it starts the door (a door entry that runs "
                     "CHECK tests it)");
      } else if (const std::string problem = HandleProblem(choice); !problem.empty()) {
        report->Problem(kExitLine, problem);
      } else {
        report->Say("open, and a socket or terminal");
      }
      break;
  }
}

}  // namespace

CheckReport CheckSetUp() {
  CheckReport report;
  // The check reads into the program's one configuration, as a visit does,
  // so that the files are shared with other nodes in the same way.
  DoorConfig& config = Config();
  const CommandLine& words = config.words;
  config.local = words.Has("LOCAL");
  config.fossil = words.Has("FOSSIL");
  config.alias = words.Has("ALIAS");
  std::error_code ec;
  report.Heading(std::string(kTitle) + " " + kVersion + ": the set-up in " +
                 std::filesystem::current_path(ec).string());
  if (CheckConfiguration(&config, &report)) {
    if (config.local) {
      report.Heading("Local play: no drop file, no line");
    } else {
      CallerInfo caller;
      if (CheckDropFile(config, &caller, &report)) CheckLine(config, caller, &report);
    }
    CheckGameFiles(config, &report);
  }
  if (report.problems() == 0) {
    const int w = report.warnings();
    report.Heading("A visit would start" +
                   (w > 0 ? " (" + std::to_string(w) + (w == 1 ? " warning" : " warnings") + " above)" : "") + ".");
  } else {
    report.Heading(std::to_string(report.problems()) + (report.problems() == 1 ? " problem" : " problems") +
                   " above would stop a visit (exit status " + std::to_string(report.status()) + ").");
  }
  return report;
}

int RunCheck() {
  // Every failure is the check's to report: none goes to the error screens.
  InstallErrorHandler(nullptr);
  const CheckReport report = CheckSetUp();
  std::string text;
  for (const std::string& line : report.lines()) text += line + "\n";
  WriteStandardOutput(text);
  return report.status();
}

}  // namespace qd
