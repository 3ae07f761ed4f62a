#include "door/config.h"

#include <cstdlib>

#include "common/errors.h"
#include "common/text.h"

namespace qd {

Share SharedMode() { return Config().multi_node ? Share::kShared : Share::kNone; }
Share ExclusiveMode() { return Config().multi_node ? Share::kExclusive : Share::kNone; }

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

// Environment references in lines 1 and 6, used in multi-node operation.
void ResolveReferences(DoorConfig* config) {
  std::size_t a, b;
  std::string name;
  if (FindReference(config->port_text, 1, &a, &b, &name)) {
    std::string value = EnvValue(name);
    if (!Trim(value).empty()) config->port_text = value;
  }
  if (FindReference(config->drop_file_full_name, 6, &a, &b, &name)) {
    std::string value = EnvValue(name);
    if (!Trim(value).empty()) {
      config->drop_file_full_name.replace(a, b - a + 1, value);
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
  config->drop_file_full_name = Trim(lines[5]) + config->drop_file_name;
  config->log_setting = Trim(lines[6]);
  config->ascii_bulletin = Trim(lines[7]);
  config->ansi_bulletin = Trim(lines[8]);
  config->bbs_software = ShownText(lines[9]);
  config->comment = ShownText(lines[10]).substr(0, 50);
  config->node_text.clear();
  config->node_variable.clear();
  if (config->multi_node) ResolveReferences(config);
  config->drop_file_full_name = LinuxPath(config->drop_file_full_name);
  config->ascii_bulletin = LinuxPath(config->ascii_bulletin);
  config->ansi_bulletin = LinuxPath(config->ansi_bulletin);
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
