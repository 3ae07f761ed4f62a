#include "door/config.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include "common/errors.h"

namespace qd {
namespace {

std::vector<std::string> Lines(const std::string& line1, const std::string& line2, const std::string& line6) {
  return {line1, line2, " My BBS ", " Sam Sysop ", "DOOR.SYS", line6, "LOG", "/bbs/bull.asc", "/bbs/bull.ans",
          "Mystic", std::string(60, 'c'), "10", "2", "20"};
}

TEST(Configuration, TrimsLinesJoinsTheDropFileAndCutsTheComment) {
  DoorConfig c;
  // " 1 " trims to "1", and a lower-case "n" still means single node.
  ParseConfiguration(Lines(" 1 ", "n", "/bbs/node1/"), &c);
  EXPECT_EQ(c.port_text, "1");
  EXPECT_FALSE(c.multi_node);
  EXPECT_EQ(c.bbs_name, "My BBS");
  EXPECT_EQ(c.sysop_name, "Sam Sysop");
  EXPECT_EQ(c.drop_file_full_name, "/bbs/node1/DOOR.SYS");
  EXPECT_EQ(c.comment, std::string(50, 'c'));
}

// The texts the screens, the status line and the log show carry no control
// characters: they would drive the caller's terminal or split a log record.
TEST(Configuration, ShownTextsLoseTheirControlCharacters) {
  std::vector<std::string> lines = Lines("1", "N", "/bbs/");
  // Only the control bytes go: ESC, CR and DEL are dropped, but the printable "[2J" after the ESC
  // stays.
  lines[2] = "\x1b[2J My\rBBS\x7f ";
  lines[3] = "Sam\x07 Sysop\x1a";
  lines[9] = "Mys\x1btic";
  // The leading CR does not count toward the 50 characters kept.
  lines[10] = "\r" + std::string(60, 'c');
  DoorConfig c;
  ParseConfiguration(lines, &c);
  EXPECT_EQ(c.bbs_name, "[2J MyBBS");
  EXPECT_EQ(c.sysop_name, "Sam Sysop");
  EXPECT_EQ(c.bbs_software, "Mystic");
  EXPECT_EQ(c.comment, std::string(50, 'c'));
}

TEST(Configuration, BackslashesSeparateDirectories) {
  DoorConfig c;
  // A trailing backslash becomes the separating "/" and is not doubled.
  ParseConfiguration(Lines("1", "N", "/bbs/node1\\"), &c);
  EXPECT_EQ(c.drop_file_full_name, "/bbs/node1/DOOR.SYS");
}

// Line 6 is a directory whether or not it ends in "/": written so, or
// taken from an environment variable that lacks it (SBBSNODE may).
TEST(Configuration, ADirectoryWithoutItsSlashIsJoinedToTheName) {
  // The last argument of 1 overwrites any existing value.
  setenv("QDTEST_NODEDIR", "/sbbs/node2", 1);
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {Lines("1", "Y", "%QDTEST_NODEDIR%"), "/sbbs/node2/DOOR.SYS"},
      {Lines("1", "Y", "%QDTEST_NODEDIR%/"), "/sbbs/node2/DOOR.SYS"},
      {Lines("1", "N", "/bbs/node1"), "/bbs/node1/DOOR.SYS"},
      {Lines("1", "N", ""), "DOOR.SYS"},
  };
  for (const auto& [lines, full_name] : cases) {
    DoorConfig c;
    ParseConfiguration(lines, &c);
    EXPECT_EQ(c.drop_file_full_name, full_name) << lines[5];
  }
}

TEST(Configuration, EnvironmentReferencesOnlyInMultiNode) {
  setenv("QDTEST_PORT", "2", 1);
  setenv("QDTEST_NODE", "7", 1);
  // The variable is removed so that its reference below is sure to find nothing.
  unsetenv("QDTEST_UNSET");
  DoorConfig multi;
  // " y " trims to a multi-node "y", and a reference can sit inside longer text.
  ParseConfiguration(Lines("%QDTEST_PORT%", " y ", "/bbs/node%QDTEST_NODE%/"), &multi);
  EXPECT_TRUE(multi.multi_node);
  EXPECT_EQ(multi.port_text, "2");
  EXPECT_EQ(multi.drop_file_full_name, "/bbs/node7/DOOR.SYS");
  EXPECT_EQ(multi.node_text, "7");

  DoorConfig unset;
  ParseConfiguration(Lines("%QDTEST_UNSET%", "Y", "/bbs/"), &unset);
  // An unset variable leaves the reference as written rather than making it empty.
  EXPECT_EQ(unset.port_text, "%QDTEST_UNSET%");

  DoorConfig single;
  // With "N" no reference is expanded, even where the variable is set.
  ParseConfiguration(Lines("%QDTEST_PORT%", "N", "/bbs/node%QDTEST_NODE%/"), &single);
  EXPECT_EQ(single.port_text, "%QDTEST_PORT%");
  EXPECT_EQ(single.drop_file_full_name, "/bbs/node%QDTEST_NODE%/DOOR.SYS");
}

TEST(Configuration, ShortFilesAndUnpairedPercentFail) {
  DoorConfig c;
  // Ten lines are too few; Lines supplies fourteen.
  std::vector<std::string> ten(10, "x");
  EXPECT_THROW(ParseConfiguration(ten, &c), RunTimeError);
  EXPECT_THROW(ParseConfiguration(Lines("%OOPS", "Y", "/bbs/"), &c), RunTimeError);
  EXPECT_THROW(ParseConfiguration(Lines("1", "Y", "/bbs/%OOPS/"), &c), RunTimeError);
}

// The caller's character set from the command line: CHARSET= in any case,
// the UTF8 word, both (CHARSET= wins), and a value that names no set.
TEST(Configuration, CharsetFromTheCommandLine) {
  const struct {
    std::vector<std::string> words;
    // std::nullopt marks a value that names no set.
    std::optional<Charset> charset;
  } cases[] = {
      {{}, Charset::kCp437},
      {{"UTF8"}, Charset::kUtf8},
      {{"CHARSET=auto"}, Charset::kAuto},
      {{"--charset=UTF-8"}, Charset::kUtf8},
      {{"CHARSET=Cp437", "UTF8"}, Charset::kCp437},
      {{"CHARSET=latin1"}, std::nullopt},
      {{"CHARSET="}, std::nullopt},
  };
  for (const auto& c : cases) {
    std::string words;
    for (const std::string& w : c.words) words += "[" + w + "]";
    // The command line is parsed first, so CHARSET= matches in any case and with a "--" prefix.
    EXPECT_EQ(CharsetOfWords(ParseCommandLine(c.words)), c.charset) << words;
  }
}

// The values of the words that take one, as the start-up refuses them
// (with the usage and status 2) before anything runs.
TEST(CommandLineValues, AreRefusedWhenUnusable) {
  // Each pair holds the words and the start of the expected problem; an empty problem means the
  // words are accepted. The node must be 1 to 65535. CONNECT needs HOST:PORT with a port of 1 to
  // 65535, and an IPv6 host counts only inside brackets.
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"NODE=7", "CONNECT=127.0.0.1:2323", "DROPFILE=/sbbs/node7/door.sys"}, ""},
      {{"NODE=65535", "CONNECT=[::1]:1", "CONNECT=bbs.example.org:65535"}, ""},
      {{"NODE=0"}, "NODE=0: the node is a number from 1 to 65535"},
      {{"NODE=65536"}, "NODE=65536: the node is a number from 1 to 65535"},
      {{"NODE=node2"}, "NODE=node2: the node is a number from 1 to 65535"},
      {{"NODE="}, "NODE=: the node is a number from 1 to 65535"},
      {{"CONNECT=127.0.0.1"}, "CONNECT=127.0.0.1: give the BBS's address as HOST:PORT"},
      {{"CONNECT=:2323"}, "CONNECT=:2323: give"},
      {{"CONNECT=127.0.0.1:0"}, "CONNECT=127.0.0.1:0: give"},
      {{"CONNECT=127.0.0.1:65536"}, "CONNECT=127.0.0.1:65536: give"},
      {{"CONNECT=127.0.0.1:23x"}, "CONNECT=127.0.0.1:23x: give"},
      {{"CONNECT=::1:2323"}, "CONNECT=::1:2323: give"},
      {{"DROPFILE="}, "DROPFILE=: give the drop file"},
      {{"CHARSET=latin1"}, "CHARSET= takes AUTO, UTF8 or CP437, not \"latin1\""},
  };
  for (const auto& [words, problem] : cases) {
    const std::string said = WordValueProblem(ParseCommandLine(words));
    // Most cases give only a prefix, so the rest of the message may change without failing the
    // test.
    if (problem.empty())
      EXPECT_EQ(said, "") << words[0];
    else
      EXPECT_TRUE(said.starts_with(problem)) << words[0] << ": " << said;
  }
}

}  // namespace
}  // namespace qd
