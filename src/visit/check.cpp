/*
 * Checks a door set-up without a caller. It reads the configuration, the drop file and the
 * caller's line the way a visit's start-up would, and collects headings, notes, warnings and
 * problems in a CheckReport. CheckSetUp runs the steps in order: configuration, then the drop file
 * unless the play is local, then the line for that drop file's caller, then the game files. A
 * later step is skipped when an earlier one leaves nothing to check. Warnings never change the
 * report's status; RunCheck prints every line and returns that status.
 */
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
#include "door/open_line.h"
#include "door/platform.h"
#include "door/visit_clock.h"
#include "door/visit_node.h"
#include "records/visit_state.h"
#include "visit/visit_driver.h"

namespace qd {

// Headings stand at the margin; Say indents its line two spaces, under the last heading.
void CheckReport::Heading(const std::string& text) { lines_.push_back(text); }
void CheckReport::Say(const std::string& text) { lines_.push_back("  " + text); }

// A warning is counted for the summary but leaves the exit status alone.
void CheckReport::Warn(const std::string& text) {
  ++warnings_;
  lines_.push_back("  warning: " + text);
}

void CheckReport::Problem(int exit_status, const std::string& text) {
  ++problems_;
  // Only a problem met while the status is still kExitOk sets it, so later problems cannot replace
  // the exit status of an earlier one.
  if (status_ == kExitOk) status_ = exit_status;
  lines_.push_back("  PROBLEM: " + text);
}

// Configuration and drop-file text goes through Harmless and is then converted from CP437 to UTF-8
// for the report.
std::string Shown(const std::string& text) { return Cp437ToUtf8(Harmless(text)); }

namespace {

std::string Quoted(const std::string& text) { return "\"" + Shown(text) + "\""; }

// The name of the environment variable a configuration line refers to
// ("%NAME%"), empty when it refers to none. (A "%" without its partner has
// stopped the configuration's reader already.)
std::string ReferenceName(const std::string& raw) {
  // Only the first reference is found. For "/bbs/node%NODE%/" a is 9 and b is 14, so the substring
  // from 10 of length 4 is "NODE".
  const std::size_t a = raw.find('%');
  if (a == std::string::npos) return "";
  const std::size_t b = raw.find('%', a + 1);
  return raw.substr(a + 1, b - a - 1);
}

// The environment variable a configuration line refers to in multi-node
// operation and the BBS has not set here: its name, empty when none.
std::string UnsetReference(const std::string& raw, const DoorConfig& config) {
  const std::string name = ReferenceName(raw);
  // In single-node operation a "%" is taken literally, so no reference is ever reported unset.
  if (name.empty() || !config.multi_node) return "";
  const char* value = std::getenv(name.c_str());
  // A variable that holds only blanks counts as unset, just like a missing one.
  return value == nullptr || Trim(value).empty() ? name : "";
}

// What an environment reference in a configuration line came to.
void SayReference(const std::string& raw, const DoorConfig& config, CheckReport* report) {
  if (raw.find('%') == std::string::npos) return;
  if (!config.multi_node) {
    report->Say("    single-node operation: the \"%\" is used as it stands");
    return;
  }
  const std::string name = ReferenceName(raw);
  // UnsetReference returns the name itself exactly when the variable is missing or blank, so this
  // compares against the name.
  if (UnsetReference(raw, config) == name)
    report->Warn("the environment variable " + name +
                 " is not set here: the BBS sets it for each node when it starts the door, and this line depends "
                 "on it (to check one node, give it the value the BBS gives that node: " + name +
                 "=... quorrel-draw CHECK)");
  else
    report->Say("    " + name + " is " + Quoted(std::getenv(name.c_str())) + " here");
}

// Whether a number line as the sysop typed it reads as exactly `value`.
bool ReadsAs(const std::string& typed, std::int64_t value) {
  // digits is the length of an optional leading sign. Examples: "040" reads as 40; "+" alone, "4x"
  // and anything of 12 or more characters do not.
  const std::size_t digits = !typed.empty() && (typed[0] == '-' || typed[0] == '+') ? 1 : 0;
  return typed.size() > digits && typed.size() < 12 &&
         typed.find_first_not_of("0123456789", digits) == std::string::npos && ReadNumber(typed) == value;
}

// A text line the door shows without its control characters, or cuts.
void WarnShownText(int line, const std::string& typed, std::size_t limit, CheckReport* report) {
  // Trimmed first, so blanks around the text neither count toward the limit nor trigger a warning.
  const std::string text = Trim(typed);
  if (WithoutControls(text) != text)
    report->Warn("line " + std::to_string(line) + " holds control characters: the door leaves them out");
  // The length is counted after the control characters are removed, as the door shows it. A limit
  // of npos never warns.
  if (WithoutControls(text).size() > limit)
    report->Warn("line " + std::to_string(line) + " has " + std::to_string(WithoutControls(text).size()) +
                 " characters: the door keeps its first " + std::to_string(limit));
}

// Lines 12 to 14 as the visit reads them: what the door takes from each,
// and a warning for a line the door does not take as it is written.
void CheckGameSettings(const std::vector<std::string>& lines, const VisitState& settings, CheckReport* report) {
  struct Setting {
    int line;
    const char* meaning;
    int value;
    const char* rule;  // what the door takes, after its value
  };
  const Setting table[] = {
      {12, "hands per day", settings.hands_per_day, " (it takes 1 to 99; anything else counts as 99)"},
      {13, "extra days per day", settings.extra_days_per_day, settings.extra_days_per_day < 0 ? ", which allows none" : ""},
      {14, "play-ahead start day", settings.play_ahead_start_day, " (it takes 1 to 31; anything else counts as 31)"},
  };
  for (const Setting& s : table) {
    // This needs at least 14 lines in lines, since it indexes line - 1 up to 13.
    const std::string typed = Trim(lines[static_cast<std::size_t>(s.line - 1)]);
    report->Say(std::to_string(s.line) + " " + s.meaning + ": " + std::to_string(s.value));
    if (!ReadsAs(typed, s.value))
      report->Warn("line " + std::to_string(s.line) + " reads " + Quoted(typed) + ": the door takes " +
                   std::to_string(s.value) + s.rule);
    else if (s.value < 0)
      report->Warn("line " + std::to_string(s.line) + " is below 0" + s.rule);
  }
}

// Lines 1 to 14 as the start-up and the visit read them, the lines left in
// `read`. False when the configuration cannot be used at all.
bool CheckConfiguration(DoorConfig* config, std::vector<std::string>* read, CheckReport* report) {
  report->Heading("Configuration " + config->config_file);
  // A missing or unreadable file returns false. CheckSetUp then checks no drop file, line or game
  // files.
  if (!FileExists(config->config_file)) {
    report->Problem(kExitConfiguration, "not found: " + MissingConfigurationAdvice(config->config_file));
    return false;
  }
  std::vector<std::string>& lines = *read;
  try {
    lines = ReadLines(config->config_file, Share::kNone);
    ParseConfiguration(lines, config);
  } catch (const RunTimeError& e) {
    report->Problem(kExitConfiguration, e.what());
    return false;
  }
  // This names the line the port text alone selects. CheckLine later chooses again, with the drop
  // file's caller.
  const LineChoice port = ChooseLine(config->port_text, "", config->fossil);
  report->Say("1  port: " + Quoted(config->port_text) + " (" + LineName(port) + ")");
  // The reference is taken from the line as typed, where the "%NAME%" is still present.
  SayReference(Trim(lines[0]), *config, report);
  report->Say(std::string("2  multi-node operation: ") + (config->multi_node ? "yes" : "no"));
  // Any other text, in any case, leaves multi-node operation off, and only a warning is raised.
  if (const std::string typed = Upper(Trim(lines[1])); typed != "Y" && typed != "N")
    report->Warn("line 2 reads " + Quoted(Trim(lines[1])) + ": only \"Y\" turns multi-node operation on, so it is off");
  report->Say("3  BBS name: " + Quoted(config->bbs_name));
  WarnShownText(3, lines[2], std::string::npos, report);
  report->Say("4  sysop name: " + Quoted(config->sysop_name));
  WarnShownText(4, lines[3], std::string::npos, report);
  report->Say("5  drop file name: " + Quoted(config->drop_file_name));
  if (config->words.Has("DROPFILE")) {
    // The command line names the drop file: line 6 and its variable are not read.
    report->Say("6  drop file directory: " + Quoted(Trim(lines[5])) + ", not used: DROPFILE= names the drop file");
  } else {
    report->Say("6  drop file directory: " + Quoted(Trim(lines[5])) + ", so the drop file is " +
                Quoted(config->drop_file_full_name));
    SayReference(Trim(lines[5]), *config, report);
  }
  report->Say(std::string("7  activity log: ") + (Upper(config->log_setting) == "LOG" ? "kept" : "not kept") + " (" +
              Quoted(config->log_setting) + ")");
  if (const std::string typed = Upper(config->log_setting); typed != "LOG" && typed != "NOLOG")
    report->Warn("line 7 reads " + Quoted(config->log_setting) + ": only \"LOG\" keeps the activity log, so it is not kept");
  report->Say("8  ASCII bulletin: " + Quoted(config->ascii_bulletin));
  report->Say("9  ANSI bulletin: " + Quoted(config->ansi_bulletin));
  report->Say("10 BBS software: " + Quoted(config->bbs_software));
  WarnShownText(10, lines[9], std::string::npos, report);
  report->Say("11 comment: " + Quoted(config->comment));
  // The comment is the one text line whose length the door limits, to 50 characters.
  WarnShownText(11, lines[10], 50, report);
  VisitState settings;
  try {
    // A failure here is a problem, but it returns true. The configuration lines were read, so the
    // drop file and line are still checked.
    ApplyGameSettings(lines, &settings);
  } catch (const RunTimeError& e) {
    report->Problem(kExitConfiguration, e.what());
    return true;
  }
  CheckGameSettings(lines, settings, report);
  return true;
}

// What a sysop is told of a drop file that is not there.
std::string MissingDropFileAdvice(const DoorConfig& config) {
  const std::string pointed = config.words.Has("DROPFILE") ? "" : " (lines 6 and 5 of " + config.config_file + " point there)";
  return "not found" + pointed +
         ". The BBS writes the drop file when a caller opens the door, and some BBSes delete it "
         "when the door ends; to check with a sample, run quorrel-draw CHECK DROPFILE=/path/to/" +
         config.drop_file_name;
}

// The drop file as the caller's start-up reads it. False when it cannot be
// read, so there is no caller to check the line for.
bool CheckDropFile(const DoorConfig& config, const std::string& unset_variable, CallerInfo* caller,
                   CheckReport* report) {
  const std::string found = FindFile(config.drop_file_full_name);
  report->Heading("Drop file " + found);
  const bool given = config.words.Has("DROPFILE");
  if (given) report->Say("given by DROPFILE=" + Shown(config.words.Value("DROPFILE")) + " on the command line");
  // The configuration section has already warned about the unset variable. Here the check only
  // notes it and stops, without a problem, and returns false so that no line is checked.
  if (!given && !unset_variable.empty()) {
    report->Say("not checked: its path depends on the environment variable " + unset_variable +
                ", which the BBS sets for each node");
    return false;
  }
  if (!FileExists(found)) {
    report->Problem(kExitDropFile, MissingDropFileAdvice(config));
    return false;
  }
  std::vector<std::string> lines;
  try {
    // The file is read in the same sharing mode the start-up uses, since a BBS may hold it open on
    // other nodes.
    lines = ReadLines(found, SharedMode());
  } catch (const RunTimeError& e) {
    report->Problem(kExitDropFile, std::string("cannot be read: ") + e.what());
    return false;
  }
  const DropKind kind = DropKindOf(config.drop_file_name);
  // An unknown kind cannot be parsed, so there is no caller for CheckLine.
  if (kind == DropKind::kUnknown) {
    report->Problem(kExitDropFile, Quoted(config.drop_file_name) + " (line 5) " + kUnknownDropKind);
    return false;
  }
  DropFileOptions options;
  // These options match what the start-up gives the parser, so the caller seen here is the one a
  // visit would get.
  options.alias = config.alias;
  options.never_local = CallerNeverLocal(config);
  const DropFileFields f = ParseDropFile(kind, lines, options);
  *caller = f.caller;
  const std::string name = Upper(Trim(f.caller.player_name));
  report->Say("kind: " + DropKindName(kind));
  report->Say("caller: " + Quoted(name) + (config.alias ? " (the alias, with ALIAS)" : ""));
  // A missing name is a problem, but the function still returns true. The caller's line can still
  // be checked.
  if (name.empty()) report->Problem(kExitDropFile, "it names no caller: the door refuses it");
  const VisitNodeFound node = FindVisitNode(config, f.caller);
  report->Say("node: " + std::to_string(node.number) + " (" + node.source + ")");
  // The extra text appears only when GrantedMinutes changed the count.
  const int granted = GrantedMinutes(f.caller.minutes);
  report->Say("minutes left: " + std::to_string(f.caller.minutes) +
              (granted != f.caller.minutes ? ", so the visit gets " + std::to_string(granted) + " (a visit lasts at most " +
                                                 std::to_string(kMaxVisitMinutes) + " minutes)"
                                           : ""));
  if (f.caller.minutes <= 0) report->Warn("no minutes left: the visit would end at its first wait");
  report->Say(std::string("emulation: ") + (f.caller.rip_terminal       ? "RIP (colour)"
                                            : f.caller.display_mode == kColourDisplay ? "ANSI colour"
                                                                         : "none said: the caller is asked colour or mono"));
  if (f.caller.local) report->Say("the caller is local: played at the console, no line is opened");
  return true;
}

// The line the caller's start-up would open, and whether it can be used.
void CheckLine(const DoorConfig& config, const CallerInfo& caller, CheckReport* report) {
  // A local caller opens no line, so no line heading is written at all.
  if (caller.local) return;
  // The port text is split in a copy, so the configuration that CheckGameFiles reads afterwards is
  // left as parsed.
  DoorConfig split = config;
  SplitPortText(&split);
  const LineChoice choice = CallerLineChoice(split, caller);
  report->Heading("Line: " + LineName(choice));
  report->Say(config.charset == Charset::kAuto ? "character set: decided per caller at start-up (CHARSET=AUTO)"
                                                : std::string("character set: ") + CharsetName(config.charset));
  switch (choice.kind) {
    case LineKind::kNone:
      if (Trim(config.port_text) == "0")
        report->Warn("port 0: nothing is sent to the caller or read from them");
      else
        report->Warn("the port " + Quoted(config.port_text) +
                     " is none the door knows (STDIO, a device path, 1 to 4, COM1 to COM4, 0): nothing would reach the caller");
      break;
    case LineKind::kSerialDevice:
      // access tests with the real user and group of the process: those of whoever runs CHECK.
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
    case LineKind::kConnect:
      report->Say("not tried: the BBS listens there only while it runs the door");
      break;
    case LineKind::kInheritedSerial:
    case LineKind::kInheritedTelnet:
      // F_GETFD failing means no descriptor with that number is open in this process.
      if (fcntl(choice.handle, F_GETFD) == -1) {
        report->Warn("not open in this run: the BBS hands it over when it starts the door (a door entry that runs "
                     "CHECK tests it)");
      } else if (const std::string problem = HandleProblem(choice); !problem.empty()) {
        // An empty text from HandleProblem means the open handle is usable.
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
  DoorConfig& config = TheDoorConfig();
  const CommandLine& words = config.words;
  // These words are read before the configuration, so the port choice made in CheckConfiguration
  // already knows about FOSSIL. Without a CHARSET word the character set is CP437.
  config.local = words.Has("LOCAL");
  config.fossil = words.Has("FOSSIL");
  config.alias = words.Has("ALIAS");
  config.charset = CharsetOfWords(words).value_or(Charset::kCp437);
  std::error_code ec;
  // The error code keeps a failing current_path from throwing; the heading then shows an empty
  // path.
  report.Heading(std::string(kTitle) + " " + kVersion + ": the set-up in " +
                 std::filesystem::current_path(ec).string());
  std::vector<std::string> lines;
  if (CheckConfiguration(&config, &lines, &report)) {
    // Command-line words are applied only once the configuration has parsed, as they would be for
    // a visit.
    ApplyCommandLineWords(&config);
    if (config.local) {
      report.Heading("Local play: no drop file, no line");
    } else {
      CallerInfo caller;
      const std::string unset = UnsetReference(Trim(lines[5]), config);
      if (CheckDropFile(config, unset, &caller, &report)) CheckLine(config, caller, &report);
    }
    CheckGameFiles(config, &report);
  }
  // The closing heading counts warnings when there are no problems. Otherwise it counts the
  // problems and gives the status RunCheck will return.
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
  // Every line is collected first and written in one call.
  for (const std::string& line : report.lines()) text += line + "\n";
  WriteStandardOutput(text);
  return report.status();
}

}  // namespace qd
