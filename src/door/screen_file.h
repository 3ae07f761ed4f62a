// The screen library file QUORR-DR.SLB: numbered screen texts behind an
// index, the codes inside a screen text, the macro fields that insert
// configuration values, and the one interpreter of the codes, which draws a
// screen text onto whatever painter it is given (the door's screens, the
// sysop's local screen, the screen compiler's checks and ANSI files).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/files.h"

namespace qd {

inline constexpr int kScreenEntrySize = 28;
inline constexpr int kScreenNameSize = 20;
inline constexpr int kMaxScreenTextLength = 32767;

// One screen of a library being built: its name (index only, cut to 20
// characters) and its text.
struct LibraryScreen {
  std::string name;
  std::string text;
};

// The library file for `screens`, screen n being screens[n - 1]. Layout in
// screen_file.cpp beside the encoder. A text longer than 32767 bytes is
// error 5.
std::string EncodeScreenLibrary(const std::vector<LibraryScreen>& screens);

// Screen n's raw text from the library file `file_name`, opened for reading
// under `share`. Errors: 53 missing file, 5 for n < 1 or an impossible index
// entry (negative position or length, length above 32767), 62 for a number
// beyond the index or an entry or text reaching past the end of the file.
std::string ReadScreenText(const std::string& file_name, int n, Share share);
// The same from the library's bytes in memory.
std::string ScreenTextFromLibrary(std::string_view library, int n);
// The number of index entries of a library in memory (0 for an empty one).
int ScreenCount(std::string_view library);

// One step of drawing a screen text, in the order of the text.
struct ScreenCode {
  enum Kind {
    kText,        // `text`: ordinary characters, written in the current colours
    kForeground,  // `a`: colour number (the character "0" reads as 0), or
                  // kClearScreenCode
    kBackground,  // `a`: colour number ("0" reads as 0)
    kMoveRight,   // `a`: columns
    kPosition,    // `a`: row, `b`: column
    kMacro,       // `text`: the whole field, both "@" included
  };
  Kind kind = kText;
  std::string text;
  int a = 0;
  int b = 0;
};

// The foreground code that clears the screen instead of naming a colour. A
// library may hold it; the screen sources cannot write it ({F16} is refused).
inline constexpr int kClearScreenCode = 16;

// Splits a screen text into its codes. ESC followed by any other character
// drops the ESC; a code cut short by the end of the text is dropped; an "@"
// without its closing partner is ordinary text, as is everything after it.
std::vector<ScreenCode> SplitScreenText(std::string_view text);

// The macros a field may name, in the order a field is matched: the first
// name the field contains wins, so BBSTYPE is found before BBS.
enum class Macro { kGameName, kVersion, kCopyright, kBbsType, kComment, kAdj, kBbs, kSysop, kFileName, kNone };
struct MacroName {
  Macro macro;
  const char* name;
};
inline constexpr MacroName kMacroNames[] = {
    {Macro::kGameName, "GAMENAME"}, {Macro::kVersion, "VERSION"}, {Macro::kCopyright, "COPYRIGHT"},
    {Macro::kBbsType, "BBSTYPE"},   {Macro::kComment, "COMMENT"}, {Macro::kAdj, "ADJ"},
    {Macro::kBbs, "BBS"},           {Macro::kSysop, "SYSOP"},     {Macro::kFileName, "FN"},
};
// The macro a field names; kNone when it names none.
Macro MacroOf(std::string_view field);
// What a screen text is drawn onto, code by code in the text's order.
class ScreenPainter {
 public:
  virtual ~ScreenPainter() = default;
  virtual void Text(const std::string& text) = 0;  // ordinary characters
  virtual void Foreground(int colour) = 0;
  virtual void Background(int colour) = 0;
  virtual void Clear() = 0;  // the screen cleared (kClearScreenCode)
  virtual void MoveRight(int columns) = 0;
  virtual void MoveTo(int row, int col) = 0;
  // Asked after each code: false stops the drawing there.
  virtual bool GoOn() { return true; }
};

struct MacroValues;

// Draws `text` onto `painter`. Macro fields are filled from `values`, or
// drawn as they stand when there are none.
void DrawScreenText(std::string_view text, const MacroValues* values, ScreenPainter& painter);

// What the macro names stand for.
struct MacroValues {
  std::string title;          // GAMENAME
  std::string version;        // VERSION shows "Version " and this
  std::string notice;         // COPYRIGHT
  std::string bbs_software;   // BBSTYPE
  std::string comment;        // COMMENT
  int time_adjustment = 0;    // ADJ
  std::string bbs_name;       // BBS
  std::string sysop_name;     // SYSOP
  std::string base_name;      // FN
};

// The text that replaces a macro field: as wide as the field (ADJ: as wide
// as its number), the value laid over spaces from the field's first column,
// or centred when the field holds "~"; cut at the field's end. A field that
// names none of the macros shows as spaces.
std::string ExpandMacro(std::string_view field, const MacroValues& values);

}  // namespace qd
