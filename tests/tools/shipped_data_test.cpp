// The data files that ship with the game: every screen source compiles and
// keeps to rows 1-23 and columns 1-80, each screen leaves free the places
// the code writes over it, and the help, title and sample configuration
// files have the shape the door reads.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "../../tools/screen_render.h"
#include "../../tools/screen_source.h"
#include "door/screen.h"

namespace qd::slbc {
namespace {

// QD_SOURCE_DIR comes from the build; the data folder is taken relative to the source tree, not
// the working directory.
const std::string kData = std::string(QD_SOURCE_DIR) + "/data";

std::string ReadBytes(const std::string& path) {
  // A file that cannot be opened raises no error here: its text comes back empty, and the checks
  // that follow report it.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<SourceFile> ShippedSources() {
  std::vector<SourceFile> out;
  for (const auto& e : std::filesystem::directory_iterator(kData + "/screens"))
    if (e.path().extension() == ".scr") out.push_back({e.path().string(), ReadBytes(e.path().string())});
  // The directory listing comes in no fixed order; sorting by path makes BuildLibrary's input, and
  // so its bytes, the same each run.
  std::sort(out.begin(), out.end(), [](const SourceFile& a, const SourceFile& b) { return a.path < b.path; });
  return out;
}

// Screen number -> compiled text of the shipped sources.
const std::map<int, std::string>& Screens() {
  // Compiled once, on the first call. A source that fails to compile throws from here, inside
  // whichever test calls first, and ParseSourceName's numbers key the map.
  static const std::map<int, std::string> screens = [] {
    std::map<int, std::string> m;
    for (const SourceFile& s : ShippedSources())
      m[ParseSourceName(s.path).number] = CompileScreenSource(s.content, s.path);
    return m;
  }();
  return screens;
}

PaintedScreen Paint(Screen screen) {
  auto it = Screens().find(ScreenNumber(screen));
  // A screen with no shipped source paints as empty text, so the rectangle checks below pass for
  // it. TheDoorKitAndStartMenuScreensExist therefore checks separately that the screens they rely
  // on have text.
  return PaintScreen(it == Screens().end() ? "" : it->second, SampleMacroValues());
}

struct Rect {
  int top, left, bottom, right;
  // Bounds are inclusive and 1-based, so {19, 1, 23, 80} covers rows 19 to 23 across the whole
  // width.
  bool Holds(int r, int c) const { return r >= top && r <= bottom && c >= left && c <= right; }
};

// The written cells of a painted screen inside (or outside) a rectangle.
std::vector<std::string> WrittenCells(const PaintedScreen& s, const Rect& rect, bool inside) {
  std::vector<std::string> out;
  for (int r = 1; r <= kLastRow; ++r)
    for (int c = 1; c <= kLastColumn; ++c)
      if (s.At(r, c).written && rect.Holds(r, c) == inside)
        out.push_back(std::to_string(r) + "," + std::to_string(c));
  return out;
}

TEST(ShippedScreens, CompileAndKeepTheScreenRules) {
  const std::vector<SourceFile> sources = ShippedSources();
  ASSERT_FALSE(sources.empty());
  for (const SourceFile& s : sources) {
    SCOPED_TRACE(s.path);
    std::string text;
    ASSERT_NO_THROW(text = CompileScreenSource(s.content, s.path));
    // PaintScreen reports each cell outside rows 1-23 and columns 1-80, and its other problems, as
    // a line; each line becomes its own failure.
    for (const std::string& p : PaintScreen(text, SampleMacroValues()).problems) ADD_FAILURE() << p;
  }
}

TEST(ShippedScreens, TheBuiltLibraryHoldsTheseSources) {
  // QD_GAME_DIR is where the build put the library; a stale QUORR-DR.SLB left after a source was
  // edited fails here.
  const std::string built = ReadBytes(std::string(QD_GAME_DIR) + "/QUORR-DR.SLB");
  const std::string fresh = BuildLibrary(ShippedSources());
  ASSERT_EQ(ScreenCount(built), ScreenCount(fresh));
  for (int n = 1; n <= ScreenCount(fresh); ++n)
    EXPECT_TRUE(ScreenTextFromLibrary(built, n) == ScreenTextFromLibrary(fresh, n)) << "screen " << n;
  EXPECT_TRUE(built == fresh) << "the index differs";
}

TEST(ShippedScreens, TheDoorKitAndStartMenuScreensExist) {
  for (Screen screen :
       {Screen::kWelcome, Screen::kTimeAdjustment, Screen::kDisplay, Screen::kHelp, Screen::kUnknownDropFile,
        Screen::kConfigUnreadable, Screen::kDropFileMissing, Screen::kDropFileUnreadable, Screen::kStartupFailed,
        Screen::kHelpHeading, Screen::kMore, Screen::kHelpEnd, Screen::kCarrierLost, Screen::kChat, Screen::kTimeUp,
        Screen::kSysopForcing, Screen::kStartMenu}) {
    const int n = ScreenNumber(screen);
    // A missing number and a present but empty screen both fail, since a numbering gap compiles to
    // an empty screen.
    EXPECT_FALSE(Screens().count(n) == 0 || Screens().at(n).empty()) << "screen " << n;
  }
}

TEST(ShippedScreens, LeaveFreeWhatTheCodeWritesOverThem) {
  struct Case {
    Screen screen;
    Rect free;
    const char* why;
  } cases[] = {
      {Screen::kWelcome, {19, 1, 23, 80}, "screens 3 and 9, and the press-any-key line on row 23"},
      {Screen::kHelpHeading, {4, 1, 21, 80}, "the help pages"},
      {Screen::kHelpHeading, {23, 1, 23, 80}, "screens 19 and 20"},
      {Screen::kCarrierLost, {1, 1, 6, 80}, "the closing texts"},
      {Screen::kTimeUp, {1, 1, 6, 80}, "the closing texts"},
      {Screen::kStartMenu, {22, 1, 23, 80}, "the sysop's feedback lines"},
  };
  for (const Case& c : cases) {
    const std::vector<std::string> cells = WrittenCells(Paint(c.screen), c.free, true);
    // GoogleTest evaluates the message only when the check fails, so cells.front() is reached only
    // when cells is non-empty.
    EXPECT_TRUE(cells.empty()) << "screen " << ScreenNumber(c.screen) << " writes where " << c.why << " go, first at "
                               << cells.front();
  }
}

TEST(ShippedScreens, OverlaysStayInTheirPlace) {
  struct Case {
    Screen screen;
    Rect area;
  } cases[] = {
      {Screen::kTimeAdjustment, {19, 1, 23, 80}},  // below the welcome screen's texts
      {Screen::kDisplay, {19, 1, 23, 80}},
      {Screen::kMore, {23, 26, 23, 53}},  // blanked by the callers afterwards
      {Screen::kHelpEnd, {23, 26, 23, 80}},
      {Screen::kChat, {6, 17, 16, 64}},           // the rectangle the chat saves and restores
      {Screen::kSysopForcing, {10, 20, 14, 60}},  // F10's notice, over any screen
      {Screen::kSeeScores, {20, 2, 23, 37}},      // the table's message corner, and below the calendar's frame
  };
  for (const Case& c : cases) {
    // Here the cells outside the area are collected: an overlay may write anywhere inside its area
    // but nowhere else.
    const std::vector<std::string> cells = WrittenCells(Paint(c.screen), c.area, false);
    EXPECT_TRUE(cells.empty()) << "screen " << ScreenNumber(c.screen) << " writes outside its area at "
                               << cells.front();
  }
}

// A box drawn over another screen writes every cell of its rectangle, its
// inside as spaces on black, so that nothing from below shows through.
TEST(ShippedScreens, OverlaysCoverTheirWholeBox) {
  struct Case {
    Screen screen;
    Rect box;
  } cases[] = {
      {Screen::kTimeAdjustment, {19, 1, 23, 79}},
      {Screen::kDisplay, {19, 1, 23, 79}},
      {Screen::kChat, {6, 17, 16, 64}},
      {Screen::kSysopForcing, {10, 20, 14, 60}},
      {Screen::kQuitBeforePlaying, {20, 15, 23, 64}},
      {Screen::kSeeScores, {20, 2, 23, 37}},
      {Screen::kSaveRecord, {19, 6, 23, 73}},
  };
  for (const Case& c : cases) {
    const PaintedScreen painted = Paint(c.screen);
    for (int r = c.box.top; r <= c.box.bottom; ++r)
      for (int col = c.box.left; col <= c.box.right; ++col)
        EXPECT_TRUE(painted.At(r, col).written && painted.At(r, col).bg == 0)
            << "screen " << ScreenNumber(c.screen) << ", row " << r << ", column " << col;
  }
}

TEST(ShippedScreens, TheChatFrameBlanksBothPanes) {
  const PaintedScreen chat = Paint(Screen::kChat);
  // Rows 7-10 and 12-15 are the two panes' insides; row 11 between them, and the frame at rows 6
  // and 16 and columns 17 and 64, are not checked here.
  for (int r : {7, 8, 9, 10, 12, 13, 14, 15})
    for (int c = 18; c <= 63; ++c) {
      const PaintedCell& cell = chat.At(r, c);
      EXPECT_TRUE(cell.written && cell.ch == ' ' && cell.bg == 0) << "row " << r << ", column " << c;
    }
}

TEST(ShippedScreens, TheDisplayQuestionCoversTheTimeAdjustmentNotice) {
  const PaintedScreen notice = Paint(Screen::kTimeAdjustment), question = Paint(Screen::kDisplay);
  for (int r = 1; r <= kLastRow; ++r)
    for (int c = 1; c <= kLastColumn; ++c)
      EXPECT_FALSE(notice.At(r, c).written && !question.At(r, c).written) << "row " << r << ", column " << c;
}

// Lines of a text file that must end every line with CR LF.
std::vector<std::string> CrLfLines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < bytes.size()) {
    const std::size_t end = bytes.find("\r\n", start);
    // Text after the last CR LF is reported and dropped: for "a\r\nb" the result is just "a", plus
    // one failure.
    if (end == std::string::npos) {
      ADD_FAILURE() << "the last line does not end with CR LF";
      break;
    }
    lines.push_back(bytes.substr(start, end - start));
    start = end + 2;
  }
  for (const std::string& l : lines)
    EXPECT_EQ(l.find_first_of("\r\n"), std::string::npos) << "a lone CR or LF in: " << l;
  return lines;
}

bool PrintableAscii(const std::string& s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return c >= 32 && c < 127; });
}

// The help pages write each line at the column of the last "~" line, which
// is centred: 40 - (length / 2); before the first one, column 1.
TEST(ShippedHelp, EveryLineFitsAtItsColumn) {
  const std::vector<std::string> lines = CrLfLines(ReadBytes(kData + "/QUORR-DR.HPS"));
  ASSERT_GT(lines.size(), 18u);
  int col = 1;
  for (const std::string& line : lines) {
    // Integer division: a 21-character "~" line gives 40 - 10 = 30, and the lines after it must
    // end by column 80, so each can be at most 51 characters long.
    if (!line.empty() && line[0] == '~') col = 40 - static_cast<int>(line.size()) / 2;
    EXPECT_TRUE(PrintableAscii(line)) << line;
    EXPECT_GE(col, 1) << line;
    // The "~" line itself is checked at the column it has just set.
    EXPECT_LE(col + static_cast<int>(line.size()) - 1, kLastColumn) << "column " << col << ": " << line;
  }
}

TEST(ShippedTitles, TheAnsiTitleIsItsCompiledSource) {
  const std::string ans = ReadBytes(kData + "/QUORR-DR.ANS");
  const std::string text = CompileScreenSource(ReadBytes(kData + "/title.scr"), "title.scr");
  // The shipped file must match byte for byte what the title source renders to with the sample
  // macro values.
  EXPECT_EQ(ans, ScreenToAnsi(text, SampleMacroValues())) << "rebuild with: slbc ansi data/title.scr data/QUORR-DR.ANS";
  for (const std::string& p : PaintScreen(text, SampleMacroValues()).problems) ADD_FAILURE() << p;
  EXPECT_LE(ans.size(), 4096u);
  // The door shows all but the last byte, the end-of-file mark.
  EXPECT_EQ(ans.back(), '\x1a');
}

TEST(ShippedTitles, ThePlainTitleFitsTheScreen) {
  std::string asc = ReadBytes(kData + "/QUORR-DR.ASC");
  ASSERT_FALSE(asc.empty());
  EXPECT_EQ(asc.back(), '\x1a');
  // The end-of-file mark is removed first, so the line split sees CR LF as the last bytes.
  asc.pop_back();
  const std::vector<std::string> lines = CrLfLines(asc);
  // Fewer than 23 lines, each under 80 characters, leaves the title within the screen.
  EXPECT_LT(lines.size(), 23u);
  for (const std::string& l : lines) {
    EXPECT_TRUE(PrintableAscii(l)) << l;
    EXPECT_LT(l.size(), 80u) << l;
  }
}

TEST(ShippedConfiguration, TheSampleHasFourteenLinesForLocalPlay) {
  const std::vector<std::string> lines = CrLfLines(ReadBytes(kData + "/QUORR-DR.CFG.sample"));
  ASSERT_EQ(lines.size(), 14u);
  const std::map<int, std::string> expected = {{1, "0"},   {2, "N"},   {5, "DOOR.SYS"}, {7, "LOG"},
                                               {12, "10"}, {13, "2"}, {14, "20"}};
  // The map's keys are 1-based line numbers, hence the index line - 1; only these seven lines have
  // fixed values.
  for (const auto& [line, value] : expected) EXPECT_EQ(lines[static_cast<std::size_t>(line - 1)], value) << line;
  EXPECT_LE(lines[10].size(), 50u) << "the comment line";
}

}  // namespace
}  // namespace qd::slbc
