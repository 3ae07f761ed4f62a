// The ANSI escape sequences sent to the caller, for its encoder (the
// caller's viewer) and the screen compiler's ANSI files.
#pragma once

#include <string>

namespace qd::ansi {

// ESC "[0;3Xm" / "[1;3Xm" for colours 0-15, nothing otherwise.
std::string Foreground(int colour);
// ESC "[4Xm" for 0-7, nothing otherwise.
std::string Background(int colour);
std::string Position(int row, int col);  // ESC "[row;colH"
std::string ClearToEndOfLine();          // ESC "[K"
std::string MoveRight(const std::string& count);  // ESC "[" count "C"
std::string ClearScreen();               // ESC "[2J"
std::string Reset();                     // ESC "[0m"
// The in-game request to move right by `n` columns (ESC "J" n): PrintAt
// sends it as MoveRight and writes n spaces locally.
std::string MoveRightRequest(int n);
bool IsMoveRightRequest(const std::string& text);
// The erase of one character: backspace, space, backspace.
std::string EraseBack();
// The cursor's position (and colours) kept by the terminal, and put back:
// ESC "7" and ESC "8", which ANSI-BBS terminals and xterm alike know.
std::string SaveCursor();
std::string RestoreCursor();
// Asks the terminal where its cursor is: ESC "[6n"; the terminal answers
// ESC "[" row ";" column "R" (the key decoder reads the answer).
std::string RequestCursorPosition();

}  // namespace qd::ansi
