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
  lines[2] = "\x1b[2J My\rBBS\x7f ";
  lines[3] = "Sam\x07 Sysop\x1a";
  lines[9] = "Mys\x1btic";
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
  ParseConfiguration(Lines("1", "N", "/bbs/node1\\"), &c);
  EXPECT_EQ(c.drop_file_full_name, "/bbs/node1/DOOR.SYS");
}

TEST(Configuration, EnvironmentReferencesOnlyInMultiNode) {
  setenv("QDTEST_PORT", "2", 1);
  setenv("QDTEST_NODE", "7", 1);
  unsetenv("QDTEST_UNSET");
  DoorConfig multi;
  ParseConfiguration(Lines("%QDTEST_PORT%", " y ", "/bbs/node%QDTEST_NODE%/"), &multi);
  EXPECT_TRUE(multi.multi_node);
  EXPECT_EQ(multi.port_text, "2");
  EXPECT_EQ(multi.drop_file_full_name, "/bbs/node7/DOOR.SYS");
  EXPECT_EQ(multi.node_text, "7");

  DoorConfig unset;
  ParseConfiguration(Lines("%QDTEST_UNSET%", "Y", "/bbs/"), &unset);
  EXPECT_EQ(unset.port_text, "%QDTEST_UNSET%");

  DoorConfig single;
  ParseConfiguration(Lines("%QDTEST_PORT%", "N", "/bbs/node%QDTEST_NODE%/"), &single);
  EXPECT_EQ(single.port_text, "%QDTEST_PORT%");
  EXPECT_EQ(single.drop_file_full_name, "/bbs/node%QDTEST_NODE%/DOOR.SYS");
}

TEST(Configuration, ShortFilesAndUnpairedPercentFail) {
  DoorConfig c;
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
    EXPECT_EQ(CharsetOfWords(ParseCommandLine(c.words)), c.charset) << words;
  }
}

}  // namespace
}  // namespace qd
