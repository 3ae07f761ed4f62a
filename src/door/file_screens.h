// Screens drawn from text files: the paged help text and the title file.
#pragma once

namespace qd {

// The help text under screen 18, 18 lines a page (screen 19 between pages,
// "A" stops; screen 20 at the end), each line in colour `fg`.
void ShowHelpFile(int fg);
// The colour or plain title file for the caller's display mode, drawn in
// 23 parts (a key or "S" skips the rest), then a pause a key ends.
void ShowTitleFile();

}  // namespace qd
