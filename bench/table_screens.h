// The screens the table shows, each drawn alone and every change encoded
// whole (a caller in colour, black background) to learn the bytes and the
// changes it costs.
#pragma once

#include <string>
#include <vector>

#include "door/screen.h"

namespace qd::bench {

struct TableScreen {
  Screen screen;
  const char* name;
};

// Drawn without the clear that comes first for the board: the clear is the
// code's.
inline constexpr TableScreen kTableScreens[] = {
    {Screen::kBoard, "board"},
    {Screen::kDealStrip, "side strip, upper"},
    {Screen::kDealStripLow, "side strip, lower"},
    {Screen::kHoldLabels, "hold labels"},
    {Screen::kHoldKeys, "hold-stage keys"},
    {Screen::kBetKeys, "bet-stage keys"},
    {Screen::kWinCaption, "win caption"},
};

struct RenderedScreen {
  TableScreen screen;
  std::string bytes;
  int writes = 0;  // sends to the line, one write call each
};

// Draws every screen of kTableScreens from the built screen library, or
// from `library` when one is named.
std::vector<RenderedScreen> RenderTableScreens(const std::string& library = "");

}  // namespace qd::bench
