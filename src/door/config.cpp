#include "door/config.h"

#include <cstdlib>

#include "common/errors.h"
#include "common/text.h"
#include "door/drop_file_path.h"
#include "door/line/connect.h"

namespace qd {

Share SharedMode() { return TheDoorConfig().multi_node ? Share::kShared : Share::kNone; }
Share ExclusiveMode() { return TheDoorConfig().multi_node ? Share::kExclusive : Share::kNone; }

namespace {

// Finds the "%NAME%" reference in `text`: the position of the first "%" and
// the variable's name. A "%" without its partner is a configuration error.
bool FindReference(const std::string& text, int line, std::size_t* start, std::size_t* end, std::string* name) {
  std::size_t a = text.find('%');
  if (a == std::string::npos) return false;
  std::size_t b = text.find('%', a + 1);
  if (b == std::string::npos)
    throw RunTimeError(kIllegalFunctionCall, "line " + std::to_string(line) + " has a \"%\" without its partner");
  *start = a;
  *end = b;
  *name = text.substr(a + 1, b - a - 1);
  return true;
}

// A text the screens, the status line or the log show, trimmed and without
// control characters, which would drive the caller's terminal or split a
// log record.
std::string ShownText(const std::string& line) { return Trim(WithoutControls(line)); }

// "\" and "/" both separate directories in configured paths.
std::string LinuxPath(std::string path) {
  for (char& c : path)
    if (c == '\\') c = '/';
  return path;
}

std::string EnvValue(const std::string& name) {
  const char* v = std::getenv(name.c_str());
  return v ? v : "";
}

// Environment references in lines 1 and 6 (the drop file's directory),
// used in multi-node operation.
void ResolveReferences(DoorConfig* config, std::string* drop_directory) {
  std::size_t a, b;
  std::string name;
  if (FindReference(config->port_text, 1, &a, &b, &name)) {
    std::string value = EnvValue(name);
    if (!Trim(value).empty()) config->port_text = value;
  }
  if (FindReference(*drop_directory, 6, &a, &b, &name)) {
    std::string value = EnvValue(name);
    if (!Trim(value).empty()) {
      drop_directory->replace(a, b - a + 1, value);
      config->node_text = ShownText(value);
      config->node_variable = name;
    }
  }
}

}  // namespace

void ParseConfiguration(const std::vector<std::string>& lines, DoorConfig* config) {
  if (lines.size() < 11) throw RunTimeError(kInputPastEnd, "it has " + std::to_string(lines.size()) + " lines, fewer than 11");
  config->port_text = Trim(lines[0]);
  config->multi_node = Upper(Trim(lines[1])) == "Y";
  config->bbs_name = ShownText(lines[2]);
  config->sysop_name = ShownText(lines[3]);
  config->drop_file_name = Trim(lines[4]);
  std::string drop_directory = Trim(lines[5]);
  config->log_setting = Trim(lines[6]);
  config->ascii_bulletin = Trim(lines[7]);
  config->ansi_bulletin = Trim(lines[8]);
  config->bbs_software = ShownText(lines[9]);
  config->comment = ShownText(lines[10]).substr(0, 50);
  config->node_text.clear();
  config->node_variable.clear();
  if (config->multi_node) ResolveReferences(config, &drop_directory);
  // The directory may come without its "/" (an environment variable that
  // lacks it): the name goes after a separator all the same.
  config->drop_file_full_name = LinuxPath(JoinDropFilePath(drop_directory, config->drop_file_name));
  config->ascii_bulletin = LinuxPath(config->ascii_bulletin);
  config->ansi_bulletin = LinuxPath(config->ansi_bulletin);
}

std::string WordValueProblem(const CommandLine& words) {
  if (words.Has("NODE") && NodeNumberIn(words.Value("NODE")) == 0)
    return "NODE=" + words.Value("NODE") + ": the node is a number from 1 to " + std::to_string(kMaxNode);
  std::string host, port;
  if (words.Has("CONNECT") && !SplitHostPort(words.Value("CONNECT"), &host, &port))
    return "CONNECT=" + words.Value("CONNECT") + ": give the BBS's address as HOST:PORT, with a port from 1 to 65535";
  if (words.Has("DROPFILE") && words.Value("DROPFILE").empty())
    return "DROPFILE=: give the drop file, or the directory the BBS writes it to";
  if (!CharsetOfWords(words)) return "CHARSET= takes AUTO, UTF8 or CP437, not \"" + words.Value("CHARSET") + "\"";
  return "";
}

void ApplyCommandLineWords(DoorConfig* config) {
  const CommandLine& words = config->words;
  config->node = NodeNumberIn(words.Value("NODE"));
  config->connect = words.Value("CONNECT");
  if (words.Has("DROPFILE")) {
    const DropFileLocation where = LocateDropFile(words.Value("DROPFILE"), config->drop_file_name, config->node);
    config->drop_file_full_name = where.full_name;
    config->drop_file_name = where.kind_name;
    // Line 6 is not used, nor the node its environment reference gave.
    config->node_text.clear();
  }
  if (config->node > 0) config->node_text = std::to_string(config->node);
}

std::string MissingConfigurationAdvice(const std::string& file) {
  return std::string("run quorrel-draw SETUP") + (file == kDefaultConfigFile ? "" : " " + file) +
         " in the game directory";
}

std::optional<Charset> CharsetOfWords(const CommandLine& words) {
  if (words.Has("CHARSET")) return CharsetNamed(words.Value("CHARSET"));
  return words.Has("UTF8") ? Charset::kUtf8 : Charset::kCp437;
}

void SplitPortText(DoorConfig* config) {
  const std::size_t slash = config->port_text.find('/');
  if (slash == std::string::npos || slash == 0) return;
  config->irq_text = config->port_text.substr(slash + 1);
  config->port_text = config->port_text.substr(0, slash);
}

}  // namespace qd
