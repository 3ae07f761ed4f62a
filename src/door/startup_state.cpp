#include "door/startup_state.h"

namespace qd {
namespace {

int g_step = 0;
std::string g_in_line;

}  // namespace

int StartUpStep() { return g_step; }
void SetStartUpStep(int step) { g_step = step; }
const std::string& InLine() { return g_in_line; }
void SetInLine(const std::string& line) { g_in_line = line; }

}  // namespace qd
