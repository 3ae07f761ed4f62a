#include "setup/setup_form.h"

#include <algorithm>

#include "common/text.h"
#include "door/drop_file.h"

namespace qd {
namespace {

const SetupField kFields[kSetupFieldCount] = {
    {2, 21, 40, 3, 40},                 // BBS name
    {3, 21, 40, 4, 40},                 // sysop name
    {4, 21, 1, 2, 1},                   // multi-node operation, Y or N
    {4, 38, 16, 1, kSetupPathLength},   // communication port: a device path
    {4, 70, 1, 7, 1},                   // activity log, Y or N
    {5, 30, 15, 10, 15},                // BBS software
    {5, 62, 12, 5, 12},                 // drop file name
    {6, 32, 40, 6, kSetupPathLength},   // drop file path
    {7, 32, 40, 8, kSetupPathLength},   // ASCII bulletin
    {8, 32, 40, 9, kSetupPathLength},   // ANSI bulletin
    {9, 32, 2, 12, 2},                  // tries per day
    {9, 70, 2, 13, 2},                  // extra days per day
    {10, 34, 2, 14, 2},                 // play-ahead start day
    {11, 22, 50, 11, 50},               // comment
};

enum Field {
  kMultiNode = 3,
  kPort = 4,
  kLog = 5,
  kSoftware = 6,
  kDropFile = 7,
  kDropPath = 8,
  kAsciiBulletin = 9,
  kAnsiBulletin = 10,
};

// A shortcut fills in the software and its drop file, never the drop file
// path: the sysop types the node's own directory.
struct BbsShortcut {
  const char* software;
  const char* drop_file;
};

// 1 to 18 as the form has always had them, then the Linux BBSes it had not.
const BbsShortcut kShortcuts[] = {
    {"Wildcat", "DOOR.SYS"},
    {"Wildcat", "CALLINFO.BBS"},
    {"PCBoard", "DOOR.SYS"},
    {"GAP", "DOOR.SYS"},
    {"Spitfire", "SFDOORS.DAT"},
    {"QuickBBS", "DORINFO1.DEF"},
    {"Remote Access", "DORINFO1.DEF"},
    {"RBBS", "DORINFO1.DEF"},
    {"T.A.G.", "DORINFO1.DEF"},
    {"WWIV", "CHAIN.TXT"},
    {"Telegard", "DOOR.SYS"},
    {"Synchronet", "DOOR.SYS"},
    {"TriBBS", "DOOR.SYS"},
    {"VBBS", "DOOR.SYS"},
    {"Ultra", "DOOR.SYS"},
    {"PowerBBS", "DOOR.SYS"},
    {"Powerboard", "DOOR.SYS"},
    {"Renegade", "DOOR.SYS"},
    {"Mystic", "DOOR32.SYS"},
    {"ENiGMA\xAB", "DOOR.SYS"},
    {"Talisman", "DOOR.SYS"},
};
constexpr int kShortcutCount = static_cast<int>(std::size(kShortcuts));


const std::vector<std::vector<HelpLine>> kHelp = {
    // field 1
    {{16, 19, "Enter the name of your Bulletin Board System."}, {18, 27, "ie. Tarn-Vex BBS"}},
    // field 2
    {{16, 22, "Enter the name of the System Operator."}, {18, 32, "ie. Orrin Vasko"}},
    // field 3
    {{15, 10, "This Door Game fully supports file sharing and record locking"},
     {16, 10, "capabilities for Multi-Node Systems. Please enter 'Y' for yes"},
     {17, 10, "or 'N' for no for Multi-Node Operation."}},
    // field 4
    {{15, 8, "Where the caller's connection is:"},
     {16, 8, "STDIO       standard input/output, as most Linux BBS packages run doors"},
     {17, 8, "/dev/ttyS1  a serial device or pseudo-terminal, by its path"},
     {18, 8, "1 to 4      the serial ports /dev/ttyS0 to /dev/ttyS3"},
     {19, 8, "0           no line of its own"},
     {20, 8, "With DOOR32.SYS the BBS's own handle named in it is used instead."},
     {22, 8, "Multi-Node: %NODEPORT% reads it from the NODEPORT environment variable."}},
    // field 5
    {{16, 9, "This door game can keep an independent activity log for it's use."},
     {18, 17, "Enter 'Y' to keep log or 'N' to not keep a log."}},
    // field 6: the Linux BBSes with what their door entry needs, then the
    // others; a name not listed is typed in
    {{15, 3, "[12] Synchronet DOOR.SYS   native, stdio: DROPFILE=%f NODE=%#"},
     {16, 3, "[19] Mystic     DOOR32.SYS socket handle: DROPFILE=/mystic/temp%3"},
     {17, 3, "[20] ENiGMA\xAB    DOOR.SYS   abracadabra: DROPFILE={dropFilePath} NODE={node}"},
     {18, 3, "[21] Talisman   DOOR.SYS   RUNDOOR script: DROPFILE=/bbs/temp/$1 NODE=$1"},
     {19, 3, "[10] WWIV       CHAIN.TXT  chain run as STDIO: DROPFILE=%C NODE=%N"},
     {20, 3, "[1] Wildcat 3+ [2] Wildcat 2+ [3] PCBoard [4] GAP [5] SpitFire [6] QuickBBS"},
     {21, 3, "[7] RemoteAccess [8] RBBS [9] T.A.G. [11] Telegard [13] TriBBS [14] VBBS"},
     {22, 3, "[15] Ultra [16] PowerBBS [17] Powerboard [18] Renegade  Or type its name."}},
    // field 7
    {{15, 4, "Below is a list of Drop Files that each BBS system creates. If you selected"},
     {16, 4, "a listed BBS then the default filename in the box should be correct."},
     {17, 4, "Otherwise you must use a converter to convert to one of these six formats."},
     {18, 7, "[1] DOORS.SYS (Wildcat 3+, PCBoard, GAP, TAG, Telegard, Synchronet"},
     {19, 7, "               TriBBS, VBBS, Ultra, PowerBBS, Powerboard, Renegrad)"},
     {20, 7, "[2] CALLINFO.BBS (Wildcat 2.x)          [3] SFDOORS.DAT (Spitfire)"},
     {21, 7, "[4] DORINFOx.DEF (QBBS, RA, RBBS)       [5] CHAIN.TST (WWIV)      "},
     {22, 7, "[6] DOOR32.SYS (socket handle)  Select File Type to use or use default:"}},
    // field 8
    {{15, 11, "Enter the directory where the BBS writes the Callers Info File"},
     {16, 11, "for this node. This file would be one of the following files"},
     {17, 11, "which your BBS Software creates when exiting to a Door:"},
     {19, 6, "DOOR.SYS  DOOR32.SYS  CALLINFO.BBS  SFDOORS.DAT  DORINFOx.DEF  CHAIN.TXT"},
     {20, 20, "ie. /bbs/node1/     (DO NOT include filename)"},
     {21, 8, "ie. /bbs/node%NODE%/ on a Multi-Node system reads NODE from the"},
     {22, 8, "environment; or give each node its own file: quorrel-draw CONFIG=FILE"}},
    // fields 9 and 10
    {{16, 12, "This game creates ANSI (Color) and ASCII (Mono) Bulletins."},
     {18, 12, "Enter the path and name of each bulletin as your BBS reads it;"},
     {19, 12, "names are kept exactly as typed (qdraw.asc is not QDRAW.ASC)."},
     {20, 25, "ie. /bbs/bulletins/qdraw.asc"},
     {21, 25, "ie. /bbs/bulletins/qdraw.ans"},
     {22, 6, "The ANSI name suggested is selected: type to replace it, End to keep it."}},
    // field 11
    {{16, 12, "Select number 1 to 99 for number of tries allowed each day."}, {18, 31, "Forty (40) Recommended"}},
    // field 12
    {{16, 9, "Select number 1 to 31 for number of Extra Days allowed per day."},
     {17, 12, "This option effects both Missed Days and Play Ahead Days."},
     {19, 31, "Two (2) Recommended:"}},
    // field 13
    {{16, 12, "Select number 1 to 31 for Start Day for Play Ahead Feature."},
     {18, 11, "The day entered here is the day you want this feature enabled."},
     {20, 18, "NOTE: Entering Thirty (31) will disable feature."}},
    // field 14
    {{16, 27, "50 Character Comment Line"},
     {18, 18, "This line is designed for a dedication comment."},
     {20, 20, "i.e. This door dedicated by (User's name)"}},
};

std::string& Text(SetupTexts* texts, int n) { return (*texts)[static_cast<std::size_t>(n - 1)]; }
const std::string& Text(const SetupTexts& texts, int n) { return texts[static_cast<std::size_t>(n - 1)]; }

// The number a field's text stands for when it is one from 1 to `highest`
// (a name beginning with such a number counts as it), otherwise 0.
int ListNumber(const std::string& text, int highest) {
  const std::int64_t n = ReadNumber(Trim(text));
  return n >= 1 && n <= highest ? static_cast<int>(n) : 0;
}

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// Where the ANSI bulletin's name is cut from the ASCII one: after the last
// "." of the file name (not of a directory); npos when the name has none.
std::size_t ExtensionDot(const std::string& path) {
  const std::size_t dot = path.find_last_of('.');
  const std::size_t sep = path.find_last_of("/\\");
  return dot != std::string::npos && (sep == std::string::npos || dot > sep) ? dot : std::string::npos;
}

// A port given as a device path ("/dev/ttyS0") is kept as typed; port
// numbers, addresses and "STDIO" take capitals.
std::string UpperPort(const std::string& port) {
  return TrimLeft(port).starts_with("/") ? port : Upper(port);
}

}  // namespace

const SetupField& SetupFieldAt(int n) { return kFields[std::clamp(n, 1, kSetupFieldCount) - 1]; }

const std::vector<HelpLine>& SetupHelp(int n) {
  n = std::clamp(n, 1, kSetupFieldCount);
  return kHelp[static_cast<std::size_t>(n <= kAsciiBulletin ? n - 1 : n - 2)];
}

SetupTexts FieldsFromLines(const std::vector<std::string>& lines) {
  SetupTexts texts;
  for (int n = 1; n <= kSetupFieldCount; ++n) {
    const std::size_t line = static_cast<std::size_t>(SetupFieldAt(n).file_line - 1);
    Text(&texts, n) = line < lines.size() ? lines[line] : "";
  }
  Text(&texts, kLog) = Upper(Trim(Text(texts, kLog))) == "LOG" ? "Y" : "N";
  return texts;
}

int ConvertSetupField(int n, SetupTexts* texts) {
  std::string& text = Text(texts, n);
  int field10_cursor = 0;
  switch (n) {
    case kSoftware:
      if (const int bbs = ListNumber(text, kShortcutCount)) {
        const BbsShortcut& s = kShortcuts[bbs - 1];
        text = s.software;
        Text(texts, kDropFile) = s.drop_file;
      }
      break;
    case kDropFile:
      // The help of field 7 numbers the drop file kinds [1] to [6].
      if (const std::vector<std::string> names = DropFileNames();
          const int type = ListNumber(text, static_cast<int>(names.size())))
        text = names[static_cast<std::size_t>(type - 1)];
      text = Upper(text);
      break;
    case kAsciiBulletin: {
      // Bulletin paths are kept as typed: the BBS's menu reads them by name.
      std::string& ansi = Text(texts, kAnsiBulletin);
      const std::size_t dot = ExtensionDot(text);
      if (dot != std::string::npos && Trim(ansi).empty()) {
        ansi = text.substr(0, dot + 1);
        field10_cursor = static_cast<int>(dot) + 1;
      }
      break;
    }
    case kPort: text = UpperPort(text); break;
    case kMultiNode:
    case kLog: text = Upper(text); break;
    default: break;
  }
  return field10_cursor;
}

std::string ConfigurationBytes(const SetupTexts& texts) {
  SetupTexts t;
  for (std::size_t i = 0; i < t.size(); ++i) t[i] = Trim(texts[i]);
  std::string& path = Text(&t, kDropPath);
  if (path.empty() || !IsSeparator(path.back())) path += '/';
  Text(&t, kLog) = Upper(Text(t, kLog)) == "Y" ? "LOG" : "NOLOG";
  std::vector<std::string> lines(kSetupFieldCount);
  for (int n = 1; n <= kSetupFieldCount; ++n) lines[static_cast<std::size_t>(SetupFieldAt(n).file_line - 1)] = Text(t, n);
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  return bytes;
}

}  // namespace qd
