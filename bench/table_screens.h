// The screens the table shows, each drawn alone on a fake line (a caller in
// colour, black background) to learn the bytes and write calls it costs.
#pragma once

#include <string>
#include <vector>

namespace qd::bench {

struct TableScreen {
  int number;
  const char* name;
};

// Drawn without the clear that comes first for the board: the clear is the
// code's.
inline constexpr TableScreen kTableScreens[] = {
    {60, "board"},       {59, "side strip, upper"}, {54, "side strip, lower"}, {61, "hold labels"},
    {33, "hold-stage keys"}, {62, "bet-stage keys"},    {52, "win caption"},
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
