/*
 * Tests the setup form's conversions between what the sysop types and what the door stores.
 * ConvertSetupField normalises one field of a SetupTexts in place, may fill other fields from it,
 * and returns where the cursor of a prefilled field starts. SetupHelp gives each field's help
 * lines. ConfigurationBytes writes the fields as CRLF lines in the file's own order, and
 * FieldsFromLines reads such lines back into fields, so the two make a round trip.
 */
#include "setup/setup_form.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "common/files.h"
#include "common/text.h"

namespace qd {
namespace {

// Field numbers start at 1, as on the form: F(t, 1) is t[0] and F(t, 14) is t[13], so n must lie
// in 1..14 for the fourteen-field form used here.
std::string& F(SetupTexts& t, int n) { return t[static_cast<std::size_t>(n - 1)]; }

// A known number (after trimming, or as the leading number of a longer text) replaces field 6 with
// the software's name and field 7 with its drop file. An unknown number such as "22" or "0", or a
// name typed as "Mystic", leaves both fields as typed. This is why "door32.sys" stays lowercase.
// Field 8, the drop path, is never changed.
TEST(SetupConversions, TheBbsNumberFillsTheSoftwareAndItsDropFile) {
  struct Case {
    const char* typed;
    const char* software;
    const char* drop_file;
    const char* drop_path;
  } cases[] = {
      {"10", "WWIV", "CHAIN.TXT", "/bbs/"},
      {" 5 ", "Spitfire", "SFDOORS.DAT", "/bbs/"},
      {"1", "Wildcat", "DOOR.SYS", "/bbs/"},  // never a DOS drive path
      {"18", "Renegade", "DOOR.SYS", "/bbs/"},
      {"12 Net", "Synchronet", "DOOR.SYS", "/bbs/"},  // a name beginning with a number counts as it
      {"19", "Mystic", "DOOR32.SYS", "/bbs/"},  // the Linux BBSes after the others
      {"20", "ENiGMA\xAB", "DOOR.SYS", "/bbs/"},
      {"21", "Talisman", "DOOR.SYS", "/bbs/"},
      {"22", "22", "door32.sys", "/bbs/"},
      {"0", "0", "door32.sys", "/bbs/"},
      {"Mystic", "Mystic", "door32.sys", "/bbs/"},
  };
  for (const Case& c : cases) {
    SetupTexts t;
    F(t, 6) = c.typed;
    F(t, 7) = "door32.sys";
    F(t, 8) = "/bbs/";
    // Field 6 returns 0 because it never prefills a field, so no cursor position is given.
    EXPECT_EQ(ConvertSetupField(6, &t), 0);
    EXPECT_EQ(F(t, 6), c.software) << c.typed;
    EXPECT_EQ(F(t, 7), c.drop_file) << c.typed;
    EXPECT_EQ(F(t, 8), c.drop_path) << c.typed;
  }
}

// Yes/no fields and the port are uppercased unless the port is a Linux device path. A drop file
// given as a help number becomes its file name, and any other drop file is uppercased. Paths,
// bulletin names and the BBS name keep their case.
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
      {7, "6", "DOOR32.SYS"},
      {8, "/home/bbs/node1", "/home/bbs/node1"},
      {9, "/home/bbs/bull/qdraw.asc", "/home/bbs/bull/qdraw.asc"},  // the BBS menu reads this very name
      {10, "/home/bbs/bull/qdraw.ans", "/home/bbs/bull/qdraw.ans"},
      {10, "qd.ans", "qd.ans"},
      {1, "my bbs", "my bbs"},
  };
  for (const Case& c : cases) {
    SetupTexts t;
    F(t, c.field) = c.typed;
    ConvertSetupField(c.field, &t);
    EXPECT_EQ(F(t, c.field), c.converted) << c.typed;
  }
}

// With field 10 empty or all spaces, field 9 prefills it up to and including the last dot of the
// file name. It then returns the prefill's length as the cursor. For example, "/bbs/v1.2/qd.asc"
// gives "/bbs/v1.2/qd.", 13 characters. A dot only in a directory gives nothing and returns 0.
TEST(SetupConversions, TheAsciiBulletinPrefillsAnEmptyAnsiBulletinUpToItsExtension) {
  struct Case {
    const char* ascii;
    const char* ansi_before;
    const char* ansi_after;
    int cursor;  // where the cursor of the ANSI field starts; 0 when not prefilled
  } cases[] = {
      {"/bbs/v1.2/qd.asc", "", "/bbs/v1.2/qd.", 13},  // the file name's dot, not the directory's
      {"/bbs/bull/qdraw.old.asc", "   ", "/bbs/bull/qdraw.old.", 20},
      {"QD.ASC", "", "QD.", 3},
      {"/bbs/v1.2/bulletin", "", "", 0},  // a name without an extension
      {"/bbs/qd.asc", "/other/qd.ans", "/other/qd.ans", 0},  // a filled ANSI field stays
  };
  for (const Case& c : cases) {
    SetupTexts t;
    // Trailing spaces are padded onto the ASCII field to show that the prefill comes from the
    // trimmed text. Field 9 itself must still trim back to what was typed.
    F(t, 9) = c.ascii + std::string(10, ' ');
    F(t, 10) = c.ansi_before;
    EXPECT_EQ(ConvertSetupField(9, &t), c.cursor) << c.ascii;
    EXPECT_EQ(F(t, 10), c.ansi_after) << c.ascii;
    EXPECT_EQ(Trim(F(t, 9)), c.ascii);
  }
}

// Each help line must fit rows 15 to 22, starting at column 3 or later, with its last character at
// column 78 at most. It must not name a DOS drive (":\") or a "COM " port.
TEST(SetupHelp, EveryLineFitsTheHelpAreaAndNamesNoDosPath) {
  for (int n = 1; n <= kSetupFieldCount; ++n) {
    for (const HelpLine& line : SetupHelp(n)) {
      const std::string text = line.text;
      EXPECT_GE(line.row, 15) << n;
      EXPECT_LE(line.row, 22) << n;
      EXPECT_GE(line.col, 3) << n;
      EXPECT_LE(line.col + static_cast<int>(text.size()) - 1, 78) << n << ": " << text;
      EXPECT_EQ(text.find(":\\"), std::string::npos) << n << ": " << text;
      EXPECT_EQ(text.find("COM "), std::string::npos) << n << ": " << text;
    }
  }
  std::string port_help;
  for (const HelpLine& line : SetupHelp(4)) port_help += line.text;
  for (const char* word : {"STDIO", "/dev/ttyS", "DOOR32.SYS"}) EXPECT_NE(port_help.find(word), std::string::npos) << word;
}

// The BBS list names each Linux BBS on a line of its own with its shortcut,
// its drop file and how the door is started, and every shortcut it shows
// gives that BBS.
TEST(SetupHelp, TheBbsListNamesTheLinuxBbsesWithWhatEachNeeds) {
  const std::pair<const char*, const char*> linux_bbses[] = {
      {"[12] Synchronet", "DROPFILE=%f NODE=%#"},
      {"[19] Mystic", "DROPFILE=/mystic/temp%3"},
      {"[20] ENiGMA\xAB", "DROPFILE={dropFilePath} NODE={node}"},
      {"[21] Talisman", "NODE=$1"},
      {"[10] WWIV", "DROPFILE=%C NODE=%N"},
  };
  // Each BBS needs a help line starting "[nn] Name" that carries its start-up text. Typing nn into
  // field 6 must then give exactly that Name, so the list and the conversion agree.
  for (const auto& [bbs, needs] : linux_bbses) {
    const std::vector<HelpLine>& help = SetupHelp(6);
    auto line = std::find_if(help.begin(), help.end(),
                             [&](const HelpLine& l) { return std::string(l.text).starts_with(bbs); });
    ASSERT_NE(line, help.end()) << bbs;
    EXPECT_NE(std::string(line->text).find(needs), std::string::npos) << line->text;
    SetupTexts t;
    // substr(1, 2) takes the two digits inside the brackets, e.g. "[12] Synchronet" gives "12".
    F(t, 6) = std::string(bbs).substr(1, 2);
    ConvertSetupField(6, &t);
    EXPECT_EQ("[" + std::string(bbs).substr(1, 2) + "] " + F(t, 6), std::string(bbs)) << bbs;
  }
}

// Even an empty form writes fourteen CRLF lines. The sixth line, the drop path, is ended to "/",
// and the seventh is "NOLOG", since an empty log field is not a yes.
TEST(ConfigurationBytes, AnEmptyFormMakesFourteenLines) {
  EXPECT_EQ(ConfigurationBytes(SetupTexts{}),
            "\r\n\r\n\r\n\r\n\r\n/\r\nNOLOG\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n");
}

// The file order is not the form's order. It runs port, field 3, name, sysop, drop file, drop
// path, log, both bulletins, software, comment, then fields 11 to 13. The BBS name is trimmed, and
// "/home/bbs/node1" gains a trailing "/".
TEST(ConfigurationBytes, FieldsGoToTheirLinesTrimmedWithTheDropPathEnded) {
  SetupTexts t = {"  Tarn-Vex BBS  ", "Orrin Vasko", "N", "STDIO", "Y", "Synchronet", "DOOR.SYS",
                  "/home/bbs/node1", "/bbs/QD.ASC", "/bbs/QD.ANS", "40", "2", "15", "For the regulars"};
  EXPECT_EQ(SplitLines(ConfigurationBytes(t)),
            (std::vector<std::string>{"STDIO", "N", "Tarn-Vex BBS", "Orrin Vasko", "DOOR.SYS", "/home/bbs/node1/", "LOG",
                                      "/bbs/QD.ASC", "/bbs/QD.ANS", "Synchronet", "For the regulars", "40", "2", "15"}));
  // A drop path already ending in a backslash or a slash is written unchanged.
  for (const char* path : {"C:\\BBS\\", "/bbs/"}) {
    F(t, 8) = path;
    EXPECT_EQ(SplitLines(ConfigurationBytes(t))[5], path);
  }
}

// Reading reverses the file order: the first line goes to field 4, the second to field 3, the
// seventh to field 5. Lowercase "log" reads as "Y" and "NOLOG" as "N".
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
  // "LOG" is used here because writing always gives uppercase LOG or NOLOG, and "/bbs/" is already
  // ended. Only then do the written lines equal the ones read.
  EXPECT_EQ(SplitLines(ConfigurationBytes(FieldsFromLines(lines))), lines);
}

}  // namespace
}  // namespace qd
