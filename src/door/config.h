// The configuration file QUORR-DR.CFG and the command line, as the start-up
// leaves them for everybody else to read.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "common/file_names.h"
#include "common/files.h"
#include "door/command_line.h"
#include "door/line/charset.h"

namespace qd {


struct DoorConfig {
  std::string port_text;
  std::string irq_text;
  bool multi_node = false;
  std::string bbs_name;
  std::string sysop_name;
  std::string drop_file_name;
  std::string drop_file_full_name;
  std::string log_setting;
  std::string ascii_bulletin;
  std::string ansi_bulletin;
  std::string bbs_software;
  std::string comment;
  std::string node_text;
  std::string node_variable;  // the environment variable that gave node_text
  std::string config_file = kDefaultConfigFile;
  // The words of the command line, and the switches noted from them.
  CommandLine words;
  bool fossil = false;
  bool split = false;
  bool alias = false;
  Charset charset = Charset::kCp437;  // CHARSET= or the "UTF8" switch
  bool local = false;
  // NODE=: the visit's node (0 when not given). CONNECT=: the HOST:PORT the
  // BBS listens on for the door (empty when not given).
  int node = 0;
  std::string connect;
};

DoorConfig& TheDoorConfig();  // the run's (run_state.h)

// Fills lines 1 to 11 of a configuration into `config` (trimming, the
// texts that are shown without control characters, the multi-node flag,
// the drop file full name, the comment cut to 50, and in multi-node
// operation the environment references). Throws RunTimeError for fewer
// than 11 lines or a "%" without its partner.
void ParseConfiguration(const std::vector<std::string>& lines, DoorConfig* config);

// What is wrong with the value of a word of `words` that takes one (NODE=,
// CONNECT=, DROPFILE=), in a sentence for the sysop; empty when nothing is.
std::string WordValueProblem(const CommandLine& words);

// Puts NODE=, CONNECT= and DROPFILE= of `config->words` in place of what the
// configuration says, after ParseConfiguration: the node (and the node text
// the status line shows), the caller's line, and the drop file's place and
// kind (DROPFILE= stands for lines 6 and, when it names a file, 5).
void ApplyCommandLineWords(DoorConfig* config);

// What a sysop is told to do about a missing configuration `file`: "run
// quorrel-draw SETUP in the game directory" (SETUP FILE for another name).
std::string MissingConfigurationAdvice(const std::string& file);

// Splits the port text at its first "/" into the port and the IRQ text, as
// a caller's start-up does; a device path ("/dev/ttyS1") is left whole.
void SplitPortText(DoorConfig* config);

// The caller's character set the command line asks for: CHARSET=, else
// CP437, or UTF-8 with the "UTF8" switch; nothing when CHARSET= names no set.
std::optional<Charset> CharsetOfWords(const CommandLine& words);

// The sharing mode for the game's shared data files: shared in multi-node
// operation, no lock otherwise.
Share SharedMode();
Share ExclusiveMode();

}  // namespace qd
