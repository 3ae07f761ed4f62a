// The command line: one table of the words the program knows. A word is
// matched whole and without regard to case, with an optional leading "/",
// "-" or "--" ("LOCAL", "/local" and "--local" are one word). A word of the
// form KEY=VALUE is matched by its key and keeps its value as typed; a word
// that takes an operand ("SETUP NODE2.CFG") takes the next word when that is
// no word of the table; a command with words of its own ("IBBS SEND ...")
// takes every word after it, for its own table.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qd {

enum class WordKind {
  kSwitch,   // the word alone: "LOCAL"
  kValue,    // KEY=VALUE: "CONFIG=NODE2.CFG"
  kOperand,  // the word and, optionally, the word after it: "SETUP NODE2.CFG"
  kCommand,  // the word and every word after it: "IBBS SEND OUTBOUND=/var/out"
};

struct CommandWord {
  const char* name;     // in capitals, without "=": "LOCAL", "CONFIG"
  WordKind kind;
  const char* operand;  // what the value or operand is, for the usage ("FILE"); "" for a switch
  const char* meaning;  // one line for the usage and the manual
};

// Every word, in the order the usage lists them.
const std::vector<CommandWord>& CommandWords();

class CommandLine {
 public:
  // Whether `word` (a table name) was given.
  bool Has(std::string_view word) const;
  // The value of a KEY=VALUE word or the operand of a word that takes one;
  // empty when it was not given.
  std::string Value(std::string_view word) const;
  // The words given after a command word (as typed); empty when none.
  const std::vector<std::string>& Rest(std::string_view word) const;
  // The first word the table does not know (as typed); empty when none.
  const std::string& unknown() const { return unknown_; }
  // Nothing at all was given.
  bool empty() const { return given_.empty(); }

 private:
  friend CommandLine ParseCommandLine(const std::vector<std::string>& words);
  struct Given {
    std::string name;
    std::string value;
    std::vector<std::string> rest;
  };
  std::vector<Given> given_;
  std::string unknown_;
};

// A typed word as the tables compare it: without its leading "/", "-" or
// "--", in capitals ("--local" gives "LOCAL").
std::string WordKey(std::string_view typed);

// Reads the words after the program's name. Stops at the first unknown word.
CommandLine ParseCommandLine(const std::vector<std::string>& words);

// The usage: a line of synopsis, then one line per word of the table.
std::string UsageText();
// "quorrel-draw (Quorrel Draw) 2.4".
std::string VersionText();

}  // namespace qd
