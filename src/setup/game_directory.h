// The "INSTALL" command: lays out a new game directory from the template
// that is installed beside the program.
#pragma once

#include <string>

namespace qd {

// The template: PREFIX/share/quorrel-draw/game for a program installed in
// PREFIX/bin, or the program's own directory when it holds the game's files
// (the build's game directory). Empty when neither is there.
std::string FindGameTemplate();

// Copies every file of the template `source` (FindGameTemplate()'s; empty
// when there is none) into `target` (created when missing): the game's
// files replace older copies, title files already there are the sysop's and
// stay. With `owner` (a user's name or number) the directory and the files
// laid out are handed to that user and the user's group; run as root
// without one, it says which chown the sysop runs. Says on standard output
// what it did and what the sysop does next, on standard error what failed.
// Returns the exit status.
int LayOutGameDirectory(const std::string& source, const std::string& target, const std::string& owner = "");

}  // namespace qd
