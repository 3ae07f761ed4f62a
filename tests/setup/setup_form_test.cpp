#include "setup/setup_form.h"

#include <gtest/gtest.h>

#include "common/files.h"

namespace qd {
namespace {

std::string& F(SetupTexts& t, int n) { return t[static_cast<std::size_t>(n - 1)]; }

TEST(ConfigFileName, IsWhatTheCommandLineHoldsBesideSetup) {
  const std::pair<const char*, const char*> cases[] = {
      {"SETUP", "QUORR-DR.CFG"},    {"", "QUORR-DR.CFG"},           {"SETUP NODE2.CFG", "NODE2.CFG"},
      {"NODE3.CFG SETUP", "NODE3.CFG"}, {"LOCAL", "LOCAL"},          {"  SETUP   ", "QUORR-DR.CFG"},
  };
  for (const auto& [command_line, name] : cases) EXPECT_EQ(ConfigFileName(command_line), name) << command_line;
}

TEST(SetupConversions, TheBbsNumberFillsTheSoftwareAndItsDropFile) {
  struct Case {
    const char* typed;
    const char* software;
    const char* drop_file;
    const char* drop_path;
  } cases[] = {
      {"10", "WWIV", "CHAIN.TXT", "/bbs/"},
      {" 5 ", "Spitfire", "SFDOORS.DAT", "/bbs/"},
      {"1", "Wildcat", "DOOR.SYS", "C:\\WC30\\WCWORK\\NODE1\\"},
      {"18", "Renegade", "DOOR.SYS", "/bbs/"},
      {"12 Net", "Synchronet", "DOOR.SYS", "/bbs/"},  // a name beginning with a number counts as it
      {"19", "19", "door32.sys", "/bbs/"},
      {"0", "0", "door32.sys", "/bbs/"},
      {"Mystic", "Mystic", "door32.sys", "/bbs/"},
  };
  for (const Case& c : cases) {
    SetupTexts t;
    F(t, 6) = c.typed;
    F(t, 7) = "door32.sys";
    F(t, 8) = "/bbs/";
    EXPECT_EQ(ConvertSetupField(6, &t), 0);
    EXPECT_EQ(F(t, 6), c.software) << c.typed;
    EXPECT_EQ(F(t, 7), c.drop_file) << c.typed;
    EXPECT_EQ(F(t, 8), c.drop_path) << c.typed;
  }
}

TEST(SetupConversions, CapitalsWhereTheDoorWantsThemAndLinuxPathsAsTyped) {
  struct Case {
    int field;
    const char* typed;
    const char* converted;
  } cases[] = {
      {3, "y", "Y"},
      {5, "n", "N"},
      {4, "stdio", "STDIO"},
      {4, "&h3f8/4", "&H3F8/4"},
      {4, "/dev/ttyS1", "/dev/ttyS1"},
      {7, "door32.sys", "DOOR32.SYS"},
      {7, "4", "DORINFO1.DEF"},  // the help's numbered drop file types
      {7, "2", "CALLINFO.BBS"},
      {8, "/home/bbs/node1", "/home/bbs/node1"},
      {10, "/home/bbs/bull/qd.ans", "/home/bbs/bull/QD.ANS"},
      {10, "qd.ans", "QD.ANS"},
      {1, "my bbs", "my bbs"},
  };
  for (const Case& c : cases) {
    SetupTexts t;
    F(t, c.field) = c.typed;
    ConvertSetupField(c.field, &t);
    EXPECT_EQ(F(t, c.field), c.converted) << c.typed;
  }
}

TEST(SetupConversions, TheAsciiBulletinPrefillsAnEmptyAnsiBulletin) {
  SetupTexts t;
  F(t, 9) = "C:\\BBS\\BULL99.ASC" + std::string(23, ' ');
  F(t, 10) = std::string(40, ' ');
  EXPECT_EQ(ConvertSetupField(9, &t), 14);  // the cursor waits after the dot
  EXPECT_EQ(F(t, 10), "C:\\BBS\\BULL99.");
  // A filled ANSI field, or a name without a dot, is left alone.
  F(t, 9) = "/bbs/qd.asc";
  EXPECT_EQ(ConvertSetupField(9, &t), 0);
  EXPECT_EQ(F(t, 9), "/bbs/QD.ASC");
  EXPECT_EQ(F(t, 10), "C:\\BBS\\BULL99.");
  F(t, 10) = "";
  F(t, 9) = "/bbs/bulletin";
  EXPECT_EQ(ConvertSetupField(9, &t), 0);
  EXPECT_EQ(F(t, 10), "");
}

TEST(ConfigurationBytes, AnEmptyFormMakesFourteenLines) {
  EXPECT_EQ(ConfigurationBytes(SetupTexts{}),
            "\r\n\r\n\r\n\r\n\r\n/\r\nNOLOG\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n");
}

TEST(ConfigurationBytes, FieldsGoToTheirLinesTrimmedWithTheDropPathEnded) {
  SetupTexts t = {"  Tarn-Vex BBS  ", "Orrin Vasko", "N", "STDIO", "Y", "Synchronet", "DOOR.SYS",
                  "/home/bbs/node1", "/bbs/QD.ASC", "/bbs/QD.ANS", "40", "2", "15", "For the regulars"};
  EXPECT_EQ(SplitLines(ConfigurationBytes(t)),
            (std::vector<std::string>{"STDIO", "N", "Tarn-Vex BBS", "Orrin Vasko", "DOOR.SYS", "/home/bbs/node1/", "LOG",
                                      "/bbs/QD.ASC", "/bbs/QD.ANS", "Synchronet", "For the regulars", "40", "2", "15"}));
  for (const char* path : {"C:\\BBS\\", "/bbs/"}) {
    F(t, 8) = path;
    EXPECT_EQ(SplitLines(ConfigurationBytes(t))[5], path);
  }
}

TEST(FieldsFromLines, ReadsEachLineIntoItsFieldAndTheLogAsYesOrNo) {
  std::vector<std::string> lines = {"1",  "Y",          "Harbour", "Sam",   "DOOR.SYS", "/bbs/", "log",
                                    "A",  "B",          "Wildcat", "Hello", "40",       "2",     "15"};
  SetupTexts t = FieldsFromLines(lines);
  EXPECT_EQ(F(t, 1), "Harbour");
  EXPECT_EQ(F(t, 3), "Y");
  EXPECT_EQ(F(t, 4), "1");
  EXPECT_EQ(F(t, 5), "Y");
  EXPECT_EQ(F(t, 6), "Wildcat");
  EXPECT_EQ(F(t, 8), "/bbs/");
  EXPECT_EQ(F(t, 14), "Hello");
  EXPECT_EQ(F(t, 13), "15");
  lines[6] = "NOLOG";
  EXPECT_EQ(F(t = FieldsFromLines(lines), 5), "N");
  // Read and written again, a file keeps its values.
  lines[6] = "LOG";
  EXPECT_EQ(SplitLines(ConfigurationBytes(FieldsFromLines(lines))), lines);
}

}  // namespace
}  // namespace qd
