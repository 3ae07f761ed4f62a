/*
 * Parses the program's words against one table, kWords, which also yields the usage text. Find
 * strips one prefix, uppercases, cuts the key at "=", maps aliases, and accepts a row only when
 * having a value matches the row's kind. ParseCommandLine walks the words left to right, records a
 * Given per match and stops at the first unknown word. The CommandLine queries then look the
 * Givens up by table name.
 */
#include "door/command_line.h"

#include <algorithm>

#include "common/identity.h"
#include "common/text.h"

namespace qd {
namespace {

// A word with "=" matches only a kValue row and a word without one matches only the other kinds:
// "CONFIG" alone and "LOCAL=1" are both unknown.
const std::vector<CommandWord> kWords = {
    {"LOCAL", WordKind::kSwitch, "", "play at this terminal: no caller, no drop file"},
    {"SETUP", WordKind::kOperand, "FILE", "fill in the setup form and write FILE (CONFIG=FILE or QUORR-DR.CFG)"},
    {"CONFIG", WordKind::kValue, "FILE", "read the configuration from FILE instead of QUORR-DR.CFG"},
    {"DROPFILE", WordKind::kValue, "PATH",
     "the drop file, or the directory the BBS writes it to, instead of lines 5-6"},
    {"NODE", WordKind::kValue, "N", "this visit's node, whatever the drop file or line 6 says"},
    {"CHECK", WordKind::kSwitch, "", "check the set-up and say what a visit would find"},
    {"EDIT", WordKind::kSwitch, "", "edit the player records at this terminal"},
    {"IBBS", WordKind::kCommand, "SEND|RECEIVE|KEY=VALUE",
     "run the InterBBS league, or carry its files (see INTERBBS.TXT)"},
    {"INSTALL", WordKind::kOperand, "DIR", "lay out a new game directory DIR (default: here)"},
    {"OWNER", WordKind::kValue, "USER", "with INSTALL: hand the game directory to USER and USER's group"},
    {"WATCH", WordKind::kOperand, "N", "watch and steer node N from this terminal (Ctrl-] detaches)"},
    {"NODES", WordKind::kSwitch, "", "list the nodes running here: player, where, minutes left"},
    {"FOSSIL", WordKind::kSwitch, "", "the caller's connection is standard input/output"},
    {"CONNECT", WordKind::kValue, "HOST:PORT", "connect to the BBS listening there for its door (telnet)"},
    {"SPLIT", WordKind::kSwitch, "", "open the local screen from the middle after the start-up"},
    {"ALIAS", WordKind::kSwitch, "", "take the caller's alias from the drop file"},
    {"UTF8", WordKind::kSwitch, "", "the caller's terminal speaks UTF-8: send and read the caller's text as UTF-8"},
    {"CHARSET", WordKind::kValue, "AUTO|UTF8|CP437",
     "the caller's set: AUTO asks each terminal, UTF8 as UTF8, CP437 the default"},
    {"?", WordKind::kSwitch, "", "show the help screen"},
    {"HELP", WordKind::kSwitch, "", "print this usage (also -h, --help)"},
    {"VERSION", WordKind::kSwitch, "", "print the version (also --version)"},
};

// Spellings that stand for a word of the table.
struct Alias {
  const char* spelling;
  const char* word;
};
// "-h" strips to "H" and becomes HELP. The "=" is cut off first, so "H=x" turns into HELP with a
// value and matches no row.
const Alias kAliases[] = {{"H", "HELP"}};

// The word without its leading "/", "-" or "--".
std::string_view WithoutPrefix(std::string_view word) {
  // "--" is tested first; otherwise "--local" would lose only one dash and leave "-local". Only
  // one prefix is ever removed.
  if (word.starts_with("--")) return word.substr(2);
  if (word.starts_with("/") || word.starts_with("-")) return word.substr(1);
  return word;
}

// The table's row for a typed word (its key, for KEY=VALUE), or nullptr.
const CommandWord* Find(std::string_view typed) {
  // "config=Node2.cfg" gives key "CONFIG" with has_value true, which finds the CONFIG row.
  std::string key = WordKey(typed);
  const std::size_t eq = key.find('=');
  const bool has_value = eq != std::string::npos;
  if (has_value) key.resize(eq);
  for (const Alias& a : kAliases)
    if (key == a.spelling) key = a.word;
  for (const CommandWord& w : kWords)
    if (key == w.name && has_value == (w.kind == WordKind::kValue)) return &w;
  return nullptr;
}

std::string UsageName(const CommandWord& w) {
  switch (w.kind) {
    case WordKind::kValue: return std::string(w.name) + "=" + w.operand;
    // Examples: "CONFIG=FILE", "SETUP [FILE]", "IBBS [SEND|RECEIVE|KEY=VALUE]...".
    case WordKind::kOperand: return std::string(w.name) + " [" + w.operand + "]";
    case WordKind::kCommand: return std::string(w.name) + " [" + w.operand + "]...";
    case WordKind::kSwitch: break;
  }
  return w.name;
}

}  // namespace

const std::vector<CommandWord>& CommandWords() { return kWords; }

std::string WordKey(std::string_view typed) { return Upper(std::string(WithoutPrefix(typed))); }

// Compares against the stored table name, in capitals, so callers pass "LOCAL", not the typed
// spelling.
bool CommandLine::Has(std::string_view word) const {
  return std::any_of(given_.begin(), given_.end(), [&](const Given& g) { return g.name == word; });
}

const std::vector<std::string>& CommandLine::Rest(std::string_view word) const {
  // A static empty vector lets the not-given case still return a reference.
  static const std::vector<std::string> kNone;
  for (const Given& g : given_)
    if (g.name == word) return g.rest;
  return kNone;
}

std::string CommandLine::Value(std::string_view word) const {
  // When a word was given twice, the first one's value wins.
  for (const Given& g : given_)
    if (g.name == word) return g.value;
  return "";
}

CommandLine ParseCommandLine(const std::vector<std::string>& words) {
  CommandLine line;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const CommandWord* w = Find(words[i]);
    if (w == nullptr) {
      // The words after the unknown one are not read. The words before it stay in given_.
      line.unknown_ = words[i];
      break;
    }
    CommandLine::Given given{w->name, "", {}};
    if (w->kind == WordKind::kValue) {
      // The value is cut from the word as typed, so its case is kept. "CONFIG=a=b" gives "a=b",
      // and "CONFIG=" gives an empty value.
      given.value = words[i].substr(words[i].find('=') + 1);
    } else if (w->kind == WordKind::kOperand && i + 1 < words.size() && Find(words[i + 1]) == nullptr) {
      given.value = words[++i];
    } else if (w->kind == WordKind::kCommand) {
      // The command keeps every later word as typed, and setting i to the end stops the loop.
      given.rest.assign(words.begin() + static_cast<std::ptrdiff_t>(i) + 1, words.end());
      i = words.size();
    }
    line.given_.push_back(given);
  }
  return line;
}

std::string UsageText() {
  std::string text = std::string("Usage: quorrel-draw [WORD]...\n") + "Plays one caller's visit of " + kTitle +
                     " (the caller is named by the drop file the\n"
                     "configuration names), or runs one of the sysop's tools. Words match whole,\n"
                     "in any case, with or without a leading \"/\", \"-\" or \"--\".\n\n";
  for (const CommandWord& w : kWords) {
    std::string name = UsageName(w);
    // Pads each name to 16 columns, or adds two spaces when it is longer: "CONFIG=FILE" (11
    // characters) gets 5 spaces.
    name.resize(std::max<std::size_t>(name.size() + 2, 16), ' ');
    text += "  " + name + w.meaning + "\n";
  }
  return text;
}

std::string VersionText() { return std::string("quorrel-draw (") + kTitle + ") " + kVersion; }

}  // namespace qd
