// The sysop's configuration setup (the "SETUP" switch, and a missing
// configuration file): a full-screen form of the fourteen configuration
// values that writes the configuration file.
#pragma once

namespace qd {

// Runs the form on the local console; ends the program, after writing the
// file or without writing it.
[[noreturn]] void RunSetup();

}  // namespace qd
