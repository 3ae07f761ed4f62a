// The help file QUORR-DR.HPS and the title files QUORR-DR.ANS / .ASC: shown
// by the game to a connected caller (the help paged with keys, the title in
// its 23 pieces), and raw ANSI text rendered on the console grid in chunks
// cut where the second byte says. The first byte picks the way.
#include <algorithm>
#include <cstdint>

#include "common/identity.h"
#include "door/console/console.h"
#include "door/file_screens.h"
#include "door/terminal.h"
#include "fuzz_support.h"
#include "harness/fake_platform.h"

using namespace qd;

namespace {

void CheckCursor(const Console& con) {
  fuzz::Check(con.Row() >= 1 && con.Row() <= kScreenRows && con.Col() >= 1 && con.Col() <= kScreenCols + 1,
              "the console cursor left the screen");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::uint8_t mode = data[0];
  const std::size_t chunk = 1 + data[1];
  const std::string file = fuzz::Bytes(data + 2, size - 2);

  switch (mode % 3) {
    case 0: {  // the help file, paged; an "A" at a page ends it early
      fuzz::FreshScratchDir();
      fuzz::WriteStandInLibrary();
      fuzz::WriteFile(std::string(kBaseName) + ".HPS", file);
      test::FakePlatform platform(true);
      std::size_t pages = 2 + static_cast<std::size_t>(std::count(file.begin(), file.end(), '\n')) / 18;
      platform.line.Type(std::string(pages, (mode & 0x80) ? 'A' : 'C'));
      fuzz::Contained([&] { ShowHelpFile(1 + (mode >> 2) % 15); });
      CheckCursor(platform.console);
      break;
    }
    case 1: {  // a title file, colour (.ANS) or plain (.ASC)
      fuzz::FreshScratchDir();
      fuzz::WriteFile(std::string(kBaseName) + ((mode & 0x04) ? ".ASC" : ".ANS"), file);
      test::FakePlatform platform(true);
      TheWriterState().display_mode = (mode & 0x04) ? 2 : 1;
      if (mode & 0x08) platform.line.Type("S");
      fuzz::Contained([&] { ShowTitleFile(); });
      CheckCursor(platform.console);
      break;
    }
    default: {  // ANSI text on the console grid, in chunks
      Console con;
      con.SetWindow(1 + (mode >> 2) % 4, 23 + (mode >> 4) % 3);
      for (std::size_t at = 0; at < file.size(); at += chunk) {
        con.RenderAnsi(std::string_view(file).substr(at, chunk));
        CheckCursor(con);
      }
      break;
    }
  }
  return 0;
}
