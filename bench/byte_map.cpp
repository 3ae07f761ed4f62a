// byte_map: the bytes a caller receives for drawing the board (the start
// menu's "1") and for one whole hand (the deal, card 1 and card 2 set to
// discard with "7", "6", "7", then the draw and the payout), and for the
// board drawn over itself ("R"), counted on the caller's end of the
// pseudo-terminal of the real game, with the write calls the game made
// (/proc/<pid>/io).
//
// Then where the bytes go. Each of the table's screens is drawn once and
// encoded whole to learn its bytes, which are found in the stream wherever
// they went out unchanged (the line sends what changed); every other
// write is named by the place it writes to. And which bytes change nothing
// the caller sees (dead_tokens.h): at every wait the caller's screen and
// cursor must stay as they were, whatever was on the screen when the key
// was pressed. Screen tokens are tried first, each together with the same
// token of every other showing of its screen (what an edit of the screen
// source would do); then the tokens of the code's own writes, whose
// sequence is fixed, only to show what they cost.
//
// A dead run of characters saves its length when a cursor position follows
// it, otherwise its length less the move that would replace it. A cursor
// position that only moves right along a row over blanks could be a shorter
// move right ({J} in a screen source).
//
// The reference for the hand (changed_cells.h): the screens the caller saw
// at each of the hand's waits, replayed from the stream by libvterm, drawn
// again by an encoder that sends only the cells that changed; its bytes,
// and whether its own stream replays to the same screens.
//
// The game's clock stands still during the run (libfaketime), so every run
// deals the same cards and the counts repeat. With --library FILE the same
// visit is played again with that screen library, to try screen edits: its
// bytes, and whether the caller sees the same at every wait.
//
// Prints "name value" lines on standard output; the breakdown and the
// screen edits go to the file named by --detail (standard error without it).
// --stream FILE keeps the whole stream the caller received, with the
// board's and the hand's offsets in FILE.offsets, to compare two builds
// byte for byte.
//
//   byte_map [--detail FILE] [--library FILE] [--stream FILE]
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "caller_game.h"
#include "changed_cells.h"
#include "caller_screen.h"
#include "dead_tokens.h"
#include "pty_program.h"
#include "table_screens.h"

namespace qd::bench {
namespace {

constexpr Millis kAnswerTimeout{10000};
constexpr Millis kQuiet{300};

// ---- The run -----------------------------------------------------------------

struct Segment {
  std::string name;
  std::size_t begin = 0;  // offsets in the stream
  std::size_t end = 0;
  std::int64_t write_calls = 0;
  bool table = false;     // drawn at the table: its screens count, it forgets what was before
  bool counted = false;   // part of the board or hand figures; its code writes are tried
};

struct Run {
  std::string stream;
  std::vector<Segment> segments;  // in order; each ends where the game waits
};

[[noreturn]] void Give(const std::string& why) {
  std::fprintf(stderr, "byte_map: %s\n", why.c_str());
  std::exit(1);
}

Segment Answer(PtyProgram& game, const std::string& name, const std::string& key, const std::string& marker,
               bool counted) {
  game.Drain();
  Segment s{name, game.received().size()};
  const ProcessCounters before = CountersOf(game.pid());
  game.Send(key);
  if (!game.WaitFor(marker, s.begin, kAnswerTimeout)) Give("no \"" + marker + "\" after the key \"" + key + "\"");
  game.WaitQuiet(kQuiet, kAnswerTimeout);
  s.end = game.received().size();
  s.write_calls = CountersOf(game.pid()).write_calls - before.write_calls;
  s.table = true;
  s.counted = counted;
  return s;
}

// Under a clock that stands still, so that every run deals the same cards.
Run PlayOneHand(const std::string& library) {
  CallerGame game(library);
  PtyProgram node(game.GameLaunch(true));
  Run run;
  if (!ReachStartMenu(node)) Give("the game did not reach the start menu");
  node.Drain();
  run.segments.push_back(Segment{"welcome and start menu", 0, node.received().size()});
  run.segments.push_back(Answer(node, "Board: the start menu's \"1\" to the bet stage", "1", "OF", true));
  run.segments.push_back(Answer(node, "Deal (space)", " ", "Draw", true));
  run.segments.push_back(Answer(node, "Card 1 to discard (\"7\")", "7", "DISC", true));
  run.segments.push_back(Answer(node, "Cursor to card 2 (\"6\")", "6", "HOLD", true));
  run.segments.push_back(Answer(node, "Card 2 to discard (\"7\")", "7", "DISC", true));
  run.segments.push_back(Answer(node, "Draw and payout (space)", " ", "You Won", true));
  run.segments.push_back(Answer(node, "Board drawn over itself (\"R\")", "R", "OF", false));
  run.stream = node.received();
  return run;
}

// The stream as received, and one line per segment: name, begin, end.
void KeepStream(const Run& run, const std::string& file) {
  std::ofstream(file, std::ios::binary) << run.stream;
  std::ofstream offsets(file + ".offsets");
  for (const Segment& s : run.segments) offsets << s.name << ' ' << s.begin << ' ' << s.end << '\n';
}

// ---- Where the bytes go ------------------------------------------------------

// What the table writes at a place, outside its screens.
std::string PlaceName(int row, int col) {
  if (row == 1 && col == 1) return "screen cleared by the code";
  if (row == 1) return col == 40 ? "hand name blanked (30 spaces)" : "hand name";
  if (row >= 4 && row <= 6 && col >= 41 && col <= 65 && (col - 41) % 6 == 0) return "cards";
  if (col == 77) return "side strips blanked (3 spaces a row)";
  if (row == 8 && col >= 42 && col <= 66 && (col - 42) % 6 == 0) return "hold labels";
  if (row == 8 && col == 11) return "bank";
  if (row == 9) return "bet amounts";
  if (row >= 14 && row <= 17 && col == 5) return "key box blanked (25 spaces a row)";
  if (row == 21 && col == 50) return "win blanked (9 spaces)";
  if (row == 21) return "win";
  if (row == 6 && col >= 17 && col <= 23) return "hand number";
  if (row == 4 && col == 15) return "date";
  if (row == 5 && col == 17) return "days played";
  if ((row == 11 || row == 12) && col == 15) return "time used and left";
  return "other write at " + std::to_string(row) + "," + std::to_string(col);
}

struct Showing {
  const RenderedScreen* screen;
  std::size_t first_token;
  std::size_t segment;
};

struct Sources {
  std::vector<std::string> name;          // of every token
  std::vector<const RenderedScreen*> screen;  // the screen a token belongs to, or none
  std::vector<Showing> showings;          // in stream order
};

std::size_t TokenAt(const std::vector<Token>& tokens, std::size_t offset) {
  return static_cast<std::size_t>(
      std::lower_bound(tokens.begin(), tokens.end(), offset, [](const Token& t, std::size_t o) { return t.offset < o; }) -
      tokens.begin());
}

std::string ScreenName(const RenderedScreen& r) {
  return "screen " + std::to_string(ScreenNumber(r.screen.screen)) + " (" + r.screen.name + ")";
}

// The source of every token: a screen found in the stream, else the place
// of the write (a colour sequence belongs to the write that follows it).
Sources NameSources(const Run& run, const std::vector<Token>& tokens, const std::vector<RenderedScreen>& screens) {
  Sources src{std::vector<std::string>(tokens.size()), std::vector<const RenderedScreen*>(tokens.size(), nullptr), {}};
  for (std::size_t s = 0; s < run.segments.size(); ++s) {
    const Segment& seg = run.segments[s];
    if (!seg.table) continue;
    for (const RenderedScreen& r : screens) {
      if (r.bytes.empty()) continue;
      for (std::size_t at = run.stream.find(r.bytes, seg.begin); at != std::string::npos && at + r.bytes.size() <= seg.end;
           at = run.stream.find(r.bytes, at + r.bytes.size())) {
        const std::size_t first = TokenAt(tokens, at);
        src.showings.push_back({&r, first, s});
        for (std::size_t k = first; k < tokens.size() && tokens[k].offset < at + r.bytes.size(); ++k) {
          src.screen[k] = &r;
          src.name[k] = ScreenName(r);
        }
      }
    }
  }
  std::sort(src.showings.begin(), src.showings.end(),
            [](const Showing& a, const Showing& b) { return a.first_token < b.first_token; });
  std::string current = "before any position";
  for (std::size_t k = 0; k < tokens.size(); ++k) {
    if (src.screen[k]) continue;
    const Token& t = tokens[k];
    if (t.kind == Token::kPosition) current = PlaceName(t.row, t.col);
    src.name[k] = t.kind == Token::kClear ? "screen cleared by the code" : current;
    if (t.kind == Token::kColour) {
      std::size_t next = k;
      while (next < tokens.size() && tokens[next].kind == Token::kColour && !src.screen[next]) ++next;
      if (next < tokens.size() && !src.screen[next] && tokens[next].kind == Token::kPosition)
        src.name[k] = PlaceName(tokens[next].row, tokens[next].col);
    }
  }
  return src;
}

std::vector<StreamSegment> StreamSegmentsOf(const Run& run, const std::vector<Token>& tokens) {
  std::vector<StreamSegment> out;
  for (const Segment& seg : run.segments) out.push_back({TokenAt(tokens, seg.end), seg.table});
  return out;
}

ColourBreaks ScreenStarts(const std::vector<Token>& tokens, const Sources& src) {
  ColourBreaks breaks(tokens.size(), false);
  for (const Showing& s : src.showings) breaks[s.first_token] = true;
  return breaks;
}

// Screen tokens first, each with its twins in every other showing of the
// screen: what an edit of the screen source can save. Then every token of
// the counted segments alone: what only a change of the code's sequence of
// writes (or of when it shows a screen) could save. Returns the tokens the
// screen edits leave out.
std::vector<bool> FindDeadTokens(const Run& run, const std::vector<Token>& tokens, const Sources& src, DeadTokens& dead) {
  std::vector<std::vector<std::size_t>> groups;
  std::vector<bool> grouped(src.showings.size(), false);
  for (std::size_t i = 0; i < src.showings.size(); ++i) {
    if (grouped[i]) continue;
    const RenderedScreen* screen = src.showings[i].screen;
    const std::size_t length = TokenAt(tokens, tokens[src.showings[i].first_token].offset + screen->bytes.size()) -
                               src.showings[i].first_token;
    for (std::size_t j = 0; j < length; ++j) {
      std::vector<std::size_t> group;
      for (std::size_t o = i; o < src.showings.size(); ++o)
        if (src.showings[o].screen == screen) group.push_back(src.showings[o].first_token + j);
      groups.push_back(group);
    }
    for (std::size_t o = i; o < src.showings.size(); ++o) grouped[o] = grouped[o] || src.showings[o].screen == screen;
  }
  dead.Try(groups);
  std::vector<bool> by_screen_edit(tokens.size());
  for (std::size_t k = 0; k < tokens.size(); ++k) by_screen_edit[k] = dead.dead(k);
  groups.clear();
  std::size_t k = 0;
  for (const Segment& seg : run.segments) {
    for (; k < tokens.size() && tokens[k].offset < seg.end; ++k)
      if (seg.counted && !dead.dead(k)) groups.push_back({k});
  }
  dead.Try(groups);
  return by_screen_edit;
}

// ---- Savings -------------------------------------------------------------------

std::string MoveRight(int n) { return "\x1b[" + std::to_string(n) + "C"; }
std::string PositionBytes(int row, int col) { return "\x1b[" + std::to_string(row) + ";" + std::to_string(col) + "H"; }

// Who could make a saving: an edit of a screen source, or a change of the
// code's writes.
enum class By { kNobody, kScreenEdit, kCodeChange };

// What a token could save, and where the cursor was before it. A run of
// dead characters carries its saving on its first character.
struct Saving {
  std::int64_t bytes = 0;
  By by = By::kNobody;
  bool shorter_move = false;  // a position that could be a move right
  int row = 0, col = 0;
};

// One play of the stream as recorded (forgetting as the analysis does).
std::vector<Saving> Savings(const Run& run, const std::vector<Token>& tokens, const Sources& src, const DeadTokens& dead,
                            const std::vector<bool>& by_screen_edit, const ColourBreaks& breaks) {
  std::vector<Saving> out(tokens.size());
  auto by = [&](std::size_t k) { return !dead.dead(k) ? By::kNobody : by_screen_edit[k] ? By::kScreenEdit : By::kCodeChange; };
  CallerScreen screen;
  std::size_t k = 0;
  for (const Segment& seg : run.segments) {
    if (seg.table) screen.Forget();
    auto in_segment = [&](std::size_t i) { return i < tokens.size() && tokens[i].offset < seg.end; };
    while (in_segment(k)) {
      if (breaks[k]) screen.ForgetColours();
      const Token& t = tokens[k];
      out[k].row = screen.row();
      out[k].col = screen.col();
      out[k].by = by(k);
      if (dead.dead(k) && t.kind == Token::kText) {
        std::size_t end = k;
        bool blanks = true;
        while (in_segment(end) && tokens[end].kind == Token::kText && by(end) == by(k) && src.name[end] == src.name[k]) {
          blanks = blanks && run.stream[tokens[end].offset] == ' ';
          ++end;
        }
        std::size_t next = end;
        while (in_segment(next) && dead.dead(next)) ++next;
        const bool position_follows =
            !in_segment(next) || tokens[next].kind == Token::kPosition || tokens[next].kind == Token::kClear;
        const auto length = static_cast<std::int64_t>(end - k);
        const std::string replacement =
            position_follows ? "" : blanks ? MoveRight(static_cast<int>(length)) : PositionBytes(screen.row(), screen.col() + static_cast<int>(length));
        out[k].bytes = std::max<std::int64_t>(0, length - static_cast<std::int64_t>(replacement.size()));
        for (std::size_t i = k; i < end; ++i) {
          out[i].by = out[k].by;
          if (i > k) out[i].row = screen.row(), out[i].col = screen.col();
          screen.Play(run.stream, tokens[i]);
        }
        k = end;
        continue;
      }
      if (dead.dead(k)) {
        out[k].bytes = static_cast<std::int64_t>(t.length);
      } else if (src.screen[k] && t.kind == Token::kPosition && t.row == screen.row() && t.col > screen.col() &&
                 screen.BlankRun(t.row, screen.col(), t.col - 1)) {
        const auto shorter = static_cast<std::int64_t>(t.length) - static_cast<std::int64_t>(MoveRight(t.col - screen.col()).size());
        if (shorter > 0) out[k] = Saving{shorter, By::kScreenEdit, true, screen.row(), screen.col()};
      }
      screen.Play(run.stream, t);
      ++k;
    }
  }
  // A screen's shorter move counts only when it holds in every showing.
  for (std::size_t i = 0; i < src.showings.size(); ++i) {
    for (std::size_t j = 0; j < src.showings.size(); ++j) {
      if (i == j || src.showings[j].screen != src.showings[i].screen) continue;
      for (std::size_t k1 = src.showings[i].first_token, k2 = src.showings[j].first_token;
           k1 < tokens.size() && k2 < tokens.size() && src.screen[k1] == src.showings[i].screen; ++k1, ++k2) {
        if (out[k1].shorter_move && (!out[k2].shorter_move || out[k2].bytes != out[k1].bytes))
          out[k1] = Saving{0, By::kNobody, false, out[k1].row, out[k1].col};
      }
    }
  }
  return out;
}

// ---- The changed-cells reference --------------------------------------------

// The hand's answers: counted, at the table, not the board.
bool InHand(const Segment& seg) { return seg.table && seg.counted && seg.name.rfind("Board:", 0) != 0; }

// The screens the caller saw at each wait of the hand (the game's stream
// replayed by libvterm), drawn again by an encoder that sends only the
// changed cells; its bytes, and whether replaying them gives the same
// screens at every wait.
void ChangedCellsReference(const Run& run) {
  test::Screen game(test::Charset::Cp437), replay(test::Charset::Cp437);
  std::size_t fed = 0;
  auto feed_game = [&](std::size_t to) {
    game.Feed(std::string_view(run.stream).substr(fed, to - fed));
    fed = to;
  };
  std::optional<ChangedCellsEncoder> encoder;
  std::size_t bytes = 0, screens = 0;
  bool same = true;
  for (const Segment& seg : run.segments) {
    if (!InHand(seg)) continue;
    if (!encoder) {
      // Both start from the screen the hand begins on.
      feed_game(seg.begin);
      replay.Feed(std::string_view(run.stream).substr(0, seg.begin));
      encoder.emplace(ScreenImage::Of(game));
    }
    feed_game(seg.end);
    const ScreenImage target = ScreenImage::Of(game);
    const std::string update = encoder->Update(target);
    replay.Feed(update);
    same = same && ScreenImage::Of(replay).SameView(target);
    bytes += update.size();
    ++screens;
  }
  std::printf("hand_changed_cells_bytes %zu\nhand_changed_cells_screens %zu\nhand_changed_cells_same %d\n", bytes, screens,
              same ? 1 : 0);
}

// ---- Report ------------------------------------------------------------------

struct Tally {
  std::int64_t bytes = 0;
  std::int64_t dead = 0;
  std::int64_t screen_saving = 0;
  std::int64_t code_saving = 0;
  std::map<std::string, std::int64_t> dead_by_kind;
  std::int64_t shorter_moves = 0;

  void Add(const Tally& o) {
    bytes += o.bytes;
    dead += o.dead;
    screen_saving += o.screen_saving;
    code_saving += o.code_saving;
    shorter_moves += o.shorter_moves;
    for (const auto& [kind, n] : o.dead_by_kind) dead_by_kind[kind] += n;
  }
};

struct Figures {
  std::int64_t writes = 0;
  Tally all;
  std::map<std::string, Tally> by_source;

  void Add(const Figures& o) {
    writes += o.writes;
    all.Add(o.all);
    for (const auto& [name, t] : o.by_source) by_source[name].Add(t);
  }
};

Figures CountSegment(const Segment& seg, const std::vector<Token>& tokens, const Sources& src, const DeadTokens& dead,
                     const std::vector<Saving>& savings) {
  Figures f;
  f.writes = seg.write_calls;
  for (std::size_t k = TokenAt(tokens, seg.begin); k < tokens.size() && tokens[k].offset < seg.end; ++k) {
    Tally one;
    one.bytes = static_cast<std::int64_t>(tokens[k].length);
    if (dead.dead(k)) {
      one.dead = one.bytes;
      one.dead_by_kind[tokens[k].kind == Token::kText ? "characters" : KindName(tokens[k].kind)] = one.bytes;
    }
    if (savings[k].shorter_move) one.shorter_moves = savings[k].bytes;
    (savings[k].by == By::kScreenEdit ? one.screen_saving : one.code_saving) = savings[k].bytes;
    f.by_source[src.name[k]].Add(one);
    f.all.Add(one);
  }
  return f;
}

void WriteFigures(std::ostream& out, const std::string& title, const Figures& f) {
  char line[300];
  out << "\n" << title << ": " << f.all.bytes << " bytes in " << f.writes << " write calls; " << f.all.dead
      << " bytes change nothing. Screen edits could save " << f.all.screen_saving << " bytes, changes to the code "
      << f.all.code_saving << ".\n";
  std::snprintf(line, sizeof line, "  %-38s %6s %6s %6s %6s  %s\n", "source", "bytes", "dead", "screen", "code",
                "dead bytes by kind");
  out << line;
  std::vector<std::pair<std::string, Tally>> rows(f.by_source.begin(), f.by_source.end());
  std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.second.bytes > b.second.bytes; });
  for (const auto& [name, t] : rows) {
    std::string kinds;
    for (const auto& [kind, n] : t.dead_by_kind) kinds += (kinds.empty() ? "" : ", ") + kind + " " + std::to_string(n);
    if (t.shorter_moves > 0) kinds += (kinds.empty() ? "" : "; ") + std::string("shorter moves ") + std::to_string(t.shorter_moves);
    std::snprintf(line, sizeof line, "  %-38s %6lld %6lld %6lld %6lld  %s\n", name.c_str(), static_cast<long long>(t.bytes),
                  static_cast<long long>(t.dead), static_cast<long long>(t.screen_saving),
                  static_cast<long long>(t.code_saving), kinds.c_str());
    out << line;
  }
}

// A token as it is written in a screen source.
std::string SourceNotation(std::string_view stream, const Token& t) {
  static constexpr int kAnsiToPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  const std::string bytes(stream.substr(t.offset, t.length));
  switch (t.kind) {
    case Token::kPosition: return "{P" + std::to_string(t.row) + "," + std::to_string(t.col) + "}";
    case Token::kMoveRight: return "{J" + bytes.substr(2, bytes.size() - 3) + "}";
    case Token::kColour: {
      const std::string p = bytes.substr(2, bytes.size() - 3);
      if (p.size() == 4 && (p[0] == '0' || p[0] == '1') && p[1] == ';' && p[2] == '3')
        return "{F" + std::to_string(kAnsiToPc[p[3] - '0'] + (p[0] == '1' ? 8 : 0)) + "}";
      if (p.size() == 2 && p[0] == '4') return "{B" + std::to_string(kAnsiToPc[p[1] - '0']) + "}";
      return "ESC[" + p + "m";
    }
    case Token::kClear: return "(clear)";
    case Token::kEraseLine: return "(erase line)";
    default: return bytes;
  }
}

// The edits of each table screen that change nothing the caller sees in
// any of its showings, whatever was on the screen before.
void WriteScreenEdits(std::ostream& out, const Run& run, const std::vector<Token>& tokens, const Sources& src,
                      const std::vector<Saving>& savings) {
  out << "\nHints for screen edits, token by token: what each table screen sends that changes nothing the\n"
         "caller sees in any showing (row,col: the cursor before). A source edit can change what a later\n"
         "code sends (an {F0}-{F7} sends the background again): try edits with --library.\n";
  std::vector<const RenderedScreen*> done;
  for (const Showing& first : src.showings) {
    if (std::find(done.begin(), done.end(), first.screen) != done.end()) continue;
    done.push_back(first.screen);
    std::vector<std::string> edits;
    std::int64_t saving = 0, unsaved = 0;
    for (std::size_t k = first.first_token; k < tokens.size() && src.screen[k] == first.screen;) {
      const Saving& s = savings[k];
      const std::string where = "  " + std::to_string(s.row) + "," + std::to_string(s.col) + ": ";
      std::size_t end = k + 1;
      while (end < tokens.size() && src.screen[end] == first.screen && savings[end].by == By::kScreenEdit &&
             !savings[end].shorter_move && (tokens[end].kind == Token::kText) == (tokens[k].kind == Token::kText) &&
             s.by == By::kScreenEdit && !s.shorter_move)
        ++end;
      if (s.by != By::kScreenEdit) {
        k = end;
        continue;
      }
      std::int64_t bytes = 0;
      std::string codes, text;
      for (std::size_t i = k; i < end; ++i) {
        bytes += savings[i].bytes;
        if (tokens[i].kind == Token::kText) text += run.stream[tokens[i].offset];
        else codes += SourceNotation(run.stream, tokens[i]);
      }
      if (bytes == 0) {
        unsaved += static_cast<std::int64_t>(end - k);
      } else if (s.shorter_move) {
        edits.push_back(where + SourceNotation(run.stream, tokens[k]) + " as {J" + std::to_string(tokens[k].col - s.col) +
                        "} (" + std::to_string(bytes) + ")");
      } else if (!text.empty()) {
        const bool blanks = text.find_first_not_of(' ') == std::string::npos;
        edits.push_back(where + "leave out " + std::to_string(text.size()) + (blanks ? " spaces" : " characters \"" + text + "\"") +
                        " (" + std::to_string(bytes) + ")");
      } else {
        edits.push_back(where + "leave out " + codes + " (" + std::to_string(bytes) + ")");
      }
      saving += bytes;
      k = end;
    }
    const auto showings = std::count_if(src.showings.begin(), src.showings.end(), [&](const Showing& s) { return s.screen == first.screen; });
    out << "\n" << ScreenName(*first.screen) << ": " << first.screen->bytes.size() << " bytes in " << first.screen->writes
        << " write calls, shown " << showings << " time(s) here; the edits save " << saving << " bytes a showing";
    if (unsaved > 0) out << " (" << unsaved << " more bytes change nothing but cost as much to skip)";
    out << "\n";
    for (const std::string& e : edits) out << e << "\n";
  }
}

void PrintFigures(const char* prefix, const Figures& f) {
  std::printf("%s_bytes %lld\n%s_writes %lld\n%s_dead %lld\n%s_screen_saving %lld\n%s_code_saving %lld\n", prefix,
              static_cast<long long>(f.all.bytes), prefix, static_cast<long long>(f.writes), prefix,
              static_cast<long long>(f.all.dead), prefix, static_cast<long long>(f.all.screen_saving), prefix,
              static_cast<long long>(f.all.code_saving));
}

void Report(const Run& run, const std::vector<RenderedScreen>& screens, std::ostream& detail) {
  const std::vector<Token> tokens = Tokenize(run.stream);
  const Sources src = NameSources(run, tokens, screens);
  const ColourBreaks breaks = ScreenStarts(tokens, src);
  DeadTokens dead(run.stream, tokens, StreamSegmentsOf(run, tokens), breaks);
  const std::vector<bool> by_screen_edit = FindDeadTokens(run, tokens, src, dead);
  const std::vector<Saving> savings = Savings(run, tokens, src, dead, by_screen_edit, breaks);

  detail << "Bytes to the caller, by source. Dead: bytes that change nothing the caller sees at any wait,\n"
            "whatever was on the screen before the key. Screen, code: what leaving them out (or a\n"
            "shorter cursor move) would save, by an edit of a screen source or by a change of the\n"
            "code's writes.\n\n";
  detail << "The table's screens drawn alone:\n";
  for (const RenderedScreen& r : screens)
    detail << "  " << ScreenName(r) << ": " << r.bytes.size() << " bytes in " << r.writes << " write calls\n";

  Figures hand;
  for (const Segment& seg : run.segments) {
    if (!seg.table) continue;
    const Figures f = CountSegment(seg, tokens, src, dead, savings);
    WriteFigures(detail, seg.name, f);
    if (seg.name.rfind("Board:", 0) == 0) PrintFigures("board", f);
    else if (!seg.counted) PrintFigures("redraw", f);
    else hand.Add(f);
  }
  WriteFigures(detail, "Whole hand: the five answers from the deal to the payout", hand);
  PrintFigures("hand", hand);
  // What the hand's bytes cost a caller on a modem: ten bits a byte.
  for (const int bps : {2400, 9600, 33600})
    std::printf("hand_seconds_at_%d %.2f\n", bps, static_cast<double>(hand.all.bytes) * 10 / bps);
  WriteScreenEdits(detail, run, tokens, src, savings);
}

// What the caller sees at each wait of a run.
std::vector<CallerScreen> ViewsAtWaits(const Run& run) {
  const std::vector<Token> tokens = Tokenize(run.stream);
  std::vector<CallerScreen> views;
  CallerScreen screen;
  std::size_t k = 0;
  for (const Segment& seg : run.segments) {
    for (; k < tokens.size() && tokens[k].offset < seg.end; ++k) screen.Play(run.stream, tokens[k]);
    views.push_back(screen);
  }
  return views;
}

// The same hand with another screen library: its bytes, and whether the
// caller sees the same at every wait.
void CompareLibrary(const Run& built, const Run& other, const std::string& library, std::ostream& detail) {
  const std::vector<CallerScreen> a = ViewsAtWaits(built), b = ViewsAtWaits(other);
  detail << "\nThe same visit with " << library << ":\n";
  bool same = a.size() == b.size();
  std::int64_t hand_before = 0, hand_after = 0;
  for (std::size_t s = 0; s < a.size() && s < b.size(); ++s) {
    const Segment& x = built.segments[s];
    const Segment& y = other.segments[s];
    const bool seen_same = a[s].SameView(b[s]);
    same = same && seen_same;
    detail << "  " << x.name << ": " << (x.end - x.begin) << " -> " << (y.end - y.begin) << " bytes, " << x.write_calls
           << " -> " << y.write_calls << " write calls" << (seen_same ? "" : "; THE CALLER SEES SOMETHING ELSE") << "\n";
    if (x.counted && x.name.rfind("Board:", 0) != 0) {
      hand_before += static_cast<std::int64_t>(x.end - x.begin);
      hand_after += static_cast<std::int64_t>(y.end - y.begin);
    }
    if (x.name.rfind("Board:", 0) == 0) std::printf("library_board_bytes %zu\n", y.end - y.begin);
  }
  detail << "  whole hand: " << hand_before << " -> " << hand_after << " bytes; the caller sees "
         << (same ? "the same at every wait" : "SOMETHING ELSE") << "\n";
  std::printf("library_hand_bytes %lld\nlibrary_same_view %d\n", static_cast<long long>(hand_after), same ? 1 : 0);
}

}  // namespace
}  // namespace qd::bench

int main(int argc, char** argv) {
  std::optional<std::ofstream> file;
  std::string library, stream;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--detail") == 0) file.emplace(argv[i + 1]);
    else if (std::strcmp(argv[i], "--library") == 0) library = argv[i + 1];
    else if (std::strcmp(argv[i], "--stream") == 0) stream = argv[i + 1];
  }
  std::fprintf(stderr, "byte_map: the board and one hand at the table...\n");
  const std::vector<qd::bench::RenderedScreen> screens = qd::bench::RenderTableScreens();
  const qd::bench::Run run = qd::bench::PlayOneHand("");
  if (!stream.empty()) qd::bench::KeepStream(run, stream);
  std::ostringstream detail;
  qd::bench::Report(run, screens, detail);
  qd::bench::ChangedCellsReference(run);
  if (!library.empty()) qd::bench::CompareLibrary(run, qd::bench::PlayOneHand(library), library, detail);
  if (file) *file << detail.str();
  else std::fputs(detail.str().c_str(), stderr);
  return 0;
}
