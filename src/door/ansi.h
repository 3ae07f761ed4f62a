// The ANSI escape sequences sent to the caller, for its encoder (the
// caller's viewer) and the screen compiler's ANSI files.
#pragma once

#include <cstddef>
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

// The same sequences appended to `out`, for the caller's encoders, which
// build each send in one buffer.
void AppendForeground(std::string* out, int colour);
void AppendBackground(std::string* out, int colour);
void AppendPosition(std::string* out, int row, int col);

// The caller's viewer sends only what changed on the caller's screen, with
// the shortest moves and colour changes that every ANSI-BBS terminal knows.
//
// The shortest ESC "[...m" that takes the colours in force from (from_fg,
// from_bg) to (to_fg, to_bg), PC colours with 8-15 bright; from_fg < 0:
// the colours in force are not known, so it starts with a reset. Nothing
// when nothing changes. Only the parameters every ANSI-BBS terminal knows
// are used: 0 (which also makes the background black), 1, 30-37 and 40-47.
void AppendColourChange(std::string* out, int from_fg, int from_bg, int to_fg, int to_bg);
// The moves come with their sizes, which the viewer weighs before it
// appends the one it takes.
// The cursor position in its shortest form: ESC "[H" at the top left,
// ESC "[" row "H" in the first column.
void AppendShortPosition(std::string* out, int row, int col);
std::size_t ShortPositionSize(int row, int col);
// The cursor moved n (1 or more) rows up (final A) or down (B), or columns
// right (C) or left (D): ESC "[" n final, the count left out when it is 1.
void AppendCursorMove(std::string* out, int n, char final);
std::size_t CursorMoveSize(int n);

// Asks the terminal where its cursor is: ESC "[6n"; the terminal answers
// ESC "[" row ";" column "R" (the key decoder reads the answer).
std::string RequestCursorPosition();

}  // namespace qd::ansi
