// One screen text of any bytes: its colour, move and position codes and its
// macro fields, split and expanded, then stored in a library and drawn the
// way the game draws screens, with the caller connected, in colour or
// monochrome, on a colour or monochrome console, with or without hot keys.
#include <cstdint>

#include "door/config.h"
#include "door/screen.h"
#include "door/screen_file.h"
#include "door/terminal.h"
#include "door/visit_clock.h"
#include "fuzz_support.h"
#include "harness/fake_platform.h"

using namespace qd;

namespace {

MacroValues SampleValues(int adjustment) {
  MacroValues v;
  v.title = "Quorrel Draw";
  v.version = "1.0";
  v.notice = "A notice of some length for the copyright field";
  v.bbs_software = "Some BBS";
  v.comment = "A comment";
  v.time_adjustment = adjustment;
  v.bbs_name = "A BBS with a name longer than most fields are wide";
  v.sysop_name = "Sam Sysop";
  v.base_name = "QUORR-DR";
  return v;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::uint8_t mode = data[0];
  const std::string text = fuzz::Bytes(data + 1, std::min<std::size_t>(size - 1, kMaxScreenTextLength));

  // 1. The codes, and every macro field at its own width.
  const int adjustment = (mode & 0x80) ? -2147483647 - 1 : 42;
  for (const ScreenCode& code : SplitScreenText(text)) {
    if (code.kind != ScreenCode::kMacro) continue;
    std::string shown = ExpandMacro(code.text, SampleValues(adjustment));
    fuzz::Check(shown.size() == code.text.size() || code.text.find("ADJ") != std::string::npos,
                "a macro wider or narrower than its field");
  }

  // 2. Drawn from a library on the fake platform.
  fuzz::FreshScratchDir();
  fuzz::WriteFile("QUORR-DR.SLB", EncodeScreenLibrary({{"Fuzzed", text}}));
  test::FakePlatform platform(true);
  TheWriterState().display_mode = static_cast<std::int16_t>(1 + (mode & 1));
  TheWriterState().local_display_kind = static_cast<std::int16_t>(1 + ((mode >> 1) & 1));
  TheDoorConfig().bbs_name = "Fuzz BBS";
  TheDoorConfig().comment = "Fuzzed";
  TheVisitClock().time_adjustment = adjustment;
  if (mode & 0x04) {
    TheWriterState().hot_key_mode = true;
    TheWriterState().hot_keys = "Q";
    platform.line.Type("xQ");
  }
  fuzz::Contained([&] { ShowScreen(Screen::kWelcome, (mode & 0x08) != 0); });
  const Console& con = platform.console;
  fuzz::Check(con.Row() >= 1 && con.Row() <= kScreenRows && con.Col() >= 1 && con.Col() <= kScreenCols + 1,
              "the console cursor left the screen");
  return 0;
}
