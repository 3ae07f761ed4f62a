// Where the drop file is: the directory of configuration line 6 joined with
// the name of line 5, or the DROPFILE= word of the command line, which
// names the drop file itself or the directory the BBS writes it to.
#pragma once

#include <string>

namespace qd {

// A directory and a file name as one path, with a "/" between them when the
// directory does not end in one ("/sbbs/node2" and "DOOR.SYS" give
// "/sbbs/node2/DOOR.SYS"); the name alone when the directory is empty.
std::string JoinDropFilePath(const std::string& directory, const std::string& name);

// The drop file a DROPFILE= value names.
struct DropFileLocation {
  std::string full_name;  // the path the door reads
  std::string kind_name;  // the name its kind is known by (line 5, or the file's own name)
};

// Locates the DROPFILE= `value`. A directory (or a value ending in "/") is
// searched for the kind `configured_name` (line 5) names, in any case; for
// DORINFOn.DEF the file of `node` is taken when line 5's name is not there.
// Any other value names the drop file itself, and its kind comes from its
// own name. A relative value is taken in the working directory (the game
// directory) when it is there, otherwise in the working directory of the
// process that started the door: the BBS's own, against which a BBS writes
// a relative path such as "temp3".
DropFileLocation LocateDropFile(const std::string& value, const std::string& configured_name, int node);

}  // namespace qd
