// The form of the configuration setup: the fourteen fields, where each sits
// and which line of the configuration file it is stored in, their help
// texts, the conversions applied after a field is edited, and the file the
// fields make.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace qd {

inline constexpr int kSetupFieldCount = 14;

struct SetupField {
  int row;
  int col;
  int width;
  int file_line;  // 1 to 14
  int length;     // the characters it holds: a path more than it shows
};

// What a path field holds: a whole Linux path, scrolling in its field.
inline constexpr int kSetupPathLength = 255;

// Field n, 1 to 14.
const SetupField& SetupFieldAt(int n);

struct HelpLine {
  int row;
  int col;
  const char* text;
};
// The help text of field n.
const std::vector<HelpLine>& SetupHelp(int n);

using SetupTexts = std::array<std::string, kSetupFieldCount>;

// The fields of an existing configuration (at least 14 lines): each line as
// it stands, the log line shown as "Y" (it reads "LOG") or "N".
SetupTexts FieldsFromLines(const std::vector<std::string>& lines);

// What changes after field n was edited (ended by Enter, Esc, Up or Down):
// the BBS number shortcut of field 6, the drop file number of field 7, the
// ANSI bulletin prefilled from the ASCII one up to the last "." of its file
// name (field 9), capitals for the Y/N answers, the port and the drop file
// name. Paths are kept as typed. Returns where the cursor of field 10
// starts when field 9 prefilled it, else 0: after the prefill, which is
// selected, so that typing a whole path replaces it.
int ConvertSetupField(int n, SetupTexts* texts);

// The file: every field trimmed, the drop-file path ended with a
// separator, "Y" or "N" of the log as "LOG" or "NOLOG", one line per field
// in the order of the file's lines, each ended by CR LF.
std::string ConfigurationBytes(const SetupTexts& texts);

}  // namespace qd
