// The door drawing a screen of the library.
#include "door/screen.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "door/screen_file.h"
#include "door/terminal.h"
#include "harness/fake_platform.h"

namespace qd {
namespace {

const std::string E = "\x1b";

// A library may clear the screen in the middle of a screen text: foreground
// code 16 clears the text window in the current background, the caller's
// terminal told that background first, since its clear resets it.
TEST(ShowScreen, AClearCodeInTheLibraryClearsInTheCurrentBackground) {
  test::ScratchDir dir(false);
  std::vector<LibraryScreen> screens(ScreenNumber(Screen::kWelcome));
  screens.back().text = E + "P\x05\x05" + "junk" + E + "F\x10" + E + "P\x01\x01" + "ok";
  std::ofstream("QUORR-DR.SLB", std::ios::binary) << EncodeScreenLibrary(screens);
  test::FakePlatform p(true);
  SetColours(-1, 1);
  p.line.drawn.clear();
  ShowScreen(Screen::kWelcome, false);
  EXPECT_EQ(p.line.drawn, E + "[5;5Hjunk" + E + "[44m" + E + "[2J" + E + "[1;1Hok");
  EXPECT_EQ(p.Row(5).substr(0, 10), std::string(10, ' '));
  EXPECT_EQ(p.Row(1).substr(0, 2), "ok");
}

}  // namespace
}  // namespace qd
