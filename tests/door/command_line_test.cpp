#include "door/command_line.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "harness/harness.h"

namespace qd {
namespace {

struct Case {
  std::vector<std::string> words;
  std::vector<std::string> given;  // the table's names that count as given
  std::string unknown;
  std::vector<std::pair<std::string, std::string>> values{};
};

TEST(CommandLine, WholeWordsInAnyCaseWithAnOptionalPrefix) {
  const Case cases[] = {
      {{"LOCAL"}, {"LOCAL"}, ""},
      {{"/local", "-Fossil", "--split"}, {"LOCAL", "FOSSIL", "SPLIT"}, ""},
      // A path is no word: it must not turn LOCAL on.
      {{"/usr/local/x"}, {}, "/usr/local/x"},
      {{"LOCALLY"}, {}, "LOCALLY"},
      {{"ALIAS", "BOGUS", "LOCAL"}, {"ALIAS"}, "BOGUS"},
      {{"-h"}, {"HELP"}, ""},
      {{"--help"}, {"HELP"}, ""},
      {{"--version"}, {"VERSION"}, ""},
      {{"/?"}, {"?"}, ""},
      {{"?"}, {"?"}, ""},
      // A switch takes no value, a key=value word needs one.
      {{"LOCAL=1"}, {}, "LOCAL=1"},
      {{"CONFIG"}, {}, "CONFIG"},
      // Values keep their case; the key does not care.
      {{"config=node2.cfg", "LOCAL"}, {"CONFIG", "LOCAL"}, "", {{"CONFIG", "node2.cfg"}}},
      {{"--CONFIG=/etc/Quorrel/Node2.cfg"}, {"CONFIG"}, "", {{"CONFIG", "/etc/Quorrel/Node2.cfg"}}},
      {{"CONFIG=a=b"}, {"CONFIG"}, "", {{"CONFIG", "a=b"}}},
      // An operand is the next word when that is no word of the table.
      {{"SETUP", "node2.cfg"}, {"SETUP"}, "", {{"SETUP", "node2.cfg"}}},
      {{"setup", "/bbs/node2.cfg"}, {"SETUP"}, "", {{"SETUP", "/bbs/node2.cfg"}}},
      {{"SETUP", "LOCAL"}, {"SETUP", "LOCAL"}, "", {{"SETUP", ""}}},
      {{"INSTALL", "/opt/qd"}, {"INSTALL"}, "", {{"INSTALL", "/opt/qd"}}},
      {{"INSTALL", "/opt/qd", "owner=bbs"}, {"INSTALL", "OWNER"}, "", {{"INSTALL", "/opt/qd"}, {"OWNER", "bbs"}}},
      {{}, {}, ""},
  };
  for (const Case& c : cases) {
    std::string words;
    for (const std::string& w : c.words) words += "[" + w + "]";
    const CommandLine line = ParseCommandLine(c.words);
    EXPECT_EQ(line.unknown(), c.unknown) << words;
    for (const CommandWord& w : CommandWords()) {
      const bool want = std::find(c.given.begin(), c.given.end(), w.name) != c.given.end();
      EXPECT_EQ(line.Has(w.name), want) << words << " " << w.name;
    }
    for (const auto& [word, value] : c.values) EXPECT_EQ(line.Value(word), value) << words << " " << word;
  }
}

// A command word hands every word after it to its own table, as typed.
TEST(CommandLine, ACommandTakesEveryWordAfterIt) {
  const CommandLine line = ParseCommandLine({"-ibbs", "send", "OUTBOUND=/var/Out", "LOCAL"});
  EXPECT_EQ(line.unknown(), "");
  EXPECT_TRUE(line.Has("IBBS"));
  EXPECT_FALSE(line.Has("LOCAL"));
  EXPECT_EQ(line.Rest("IBBS"), (std::vector<std::string>{"send", "OUTBOUND=/var/Out", "LOCAL"}));
  EXPECT_TRUE(ParseCommandLine({"IBBS"}).Rest("IBBS").empty());
  // Without the command its words are unknown.
  EXPECT_EQ(ParseCommandLine({"LOCAL", "SEND"}).unknown(), "SEND");
}

std::string ReadSource(const char* path) {
  std::ifstream in(test::SourcePath(path));
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The usage, the manual and the help screen all list every word of the table.
TEST(CommandLine, EveryWordIsDocumented) {
  const std::string usage = UsageText();
  const std::string manual = ReadSource("data/quorrel-draw.6");
  const std::string help_screen = ReadSource("data/screens/10-help.scr");
  ASSERT_FALSE(manual.empty());
  for (const CommandWord& w : CommandWords()) {
    const std::string name = w.name;
    EXPECT_NE(usage.find("  " + name), std::string::npos) << name;
    EXPECT_NE(manual.find(name), std::string::npos) << "quorrel-draw.6 lacks " << name;
    EXPECT_NE(help_screen.find(name), std::string::npos) << "screen 10 lacks " << name;
  }
}

// The sysop's guide lists exactly the words the program takes: a word added
// to the program and not to the README's table, or a row left for a word the
// program no longer knows, fails here.
TEST(CommandLine, TheGuidesTableNamesExactlyTheProgramsWords) {
  std::istringstream readme(ReadSource("README.md"));
  std::vector<std::string> listed;
  bool in_table = false;
  for (std::string line; std::getline(readme, line);) {
    if (line == "| Word | What it does |") {
      in_table = true;
    } else if (in_table && !line.starts_with("|")) {
      break;
    } else if (in_table && !line.starts_with("|---")) {
      // A row's first name: "| `IBBS [SEND\|RECEIVE] ...` | ..." is IBBS.
      const std::size_t open = line.find('`');
      ASSERT_NE(open, std::string::npos) << line;
      const std::size_t end = line.find_first_of("` =[", open + 1);
      listed.push_back(line.substr(open + 1, end - open - 1));
    }
  }
  std::vector<std::string> words;
  for (const CommandWord& w : CommandWords()) words.emplace_back(w.name);
  EXPECT_THAT(listed, testing::UnorderedElementsAreArray(words));
}

}  // namespace
}  // namespace qd
