#include "door/drop_file.h"

#include <algorithm>
#include <cstdint>

#include "common/file_names.h"
#include "common/text.h"

namespace qd {

namespace {

// No kind needs more than the first 60 lines.
constexpr std::size_t kKeptLines = 60;

int Minutes16(std::int64_t v) { return static_cast<int>(std::clamp<std::int64_t>(v, -32768, 32767)); }

// The baud texts of the CALLINFO.BBS codes (57400 as that BBS writes it).
std::string CallInfoBaud(std::int64_t code) {
  static const char* const kTexts[] = {"2400", "300", "1200", "9600", "19200", "LOCAL", "38400", "57400"};
  return code >= 0 && code <= 7 ? kTexts[code] : "";
}

// A node number line; 0 when it holds none a node can have.
int NodeNumber(std::string_view line) {
  const std::int64_t n = ReadNumber(line);
  return n >= 1 && n <= kMaxNode ? static_cast<int>(n) : 0;
}

class DropLines {
 public:
  explicit DropLines(const std::vector<std::string>& lines) : lines_(lines) {}
  // Line n (from 1); a line the file does not have reads as empty.
  const std::string& operator()(std::size_t n) const {
    static const std::string kEmpty;
    return n >= 1 && n <= lines_.size() && n <= kKeptLines ? lines_[n - 1] : kEmpty;
  }
  // A name line, without control characters: the game shows and stores
  // names, so they are dropped rather than passed to a terminal.
  std::string Name(std::size_t n) const { return WithoutControls((*this)(n)); }
  // The name of line `alias_line` with the ALIAS switch when it has one,
  // otherwise that of `name_line`.
  std::string NameOrAlias(std::size_t name_line, std::size_t alias_line, bool alias) const {
    if (alias && !Trim(Name(alias_line)).empty()) return Name(alias_line);
    return Name(name_line);
  }
  // The node number of line `n`, and the line, when it holds one.
  void Node(std::size_t n, CallerInfo* caller) const {
    caller->node = NodeNumber((*this)(n));
    caller->node_line = caller->node > 0 ? static_cast<int>(n) : 0;
  }

 private:
  const std::vector<std::string>& lines_;
};

// What a kind's reader takes from the lines. `remote_baud` counts only for a
// remote caller.
struct FieldsRead {
  CallerInfo caller;
  bool local = false;
  std::string remote_baud;
};

using KindReader = void (*)(const DropLines& line, bool alias, FieldsRead* f);

void ReadDoorSys(const DropLines& line, bool alias, FieldsRead* f) {
  f->caller.player_name = line.NameOrAlias(10, 36, alias);
  f->caller.minutes = ReadNumber16(line(19));
  f->caller.display_mode = line(20) == "GR" || line(20) == "RIP" ? kColourDisplay : kUnknownDisplay;
  f->caller.rip_terminal = line(20) == "RIP";
  f->local = line(1) == "COM0:";
  f->remote_baud = Trim(line(2));
  line.Node(4, &f->caller);
}

void ReadCallInfo(const DropLines& line, bool, FieldsRead* f) {
  f->caller.player_name = line.Name(1);
  f->caller.minutes = ReadNumber16(line(5));
  f->caller.display_mode = line(6) == "COLOR" ? kColourDisplay : kUnknownDisplay;
  f->local = line(28) == "LOCAL";
  f->remote_baud = CallInfoBaud(ReadNumber(line(2)));
}

void ReadSfDoors(const DropLines& line, bool, FieldsRead* f) {
  f->caller.player_name = line.Name(2);
  f->caller.minutes = ReadNumber16(line(7));
  f->caller.display_mode = Upper(Trim(line(10))) == "TRUE" ? kColourDisplay : kUnknownDisplay;
  f->local = ReadNumber(line(5)) == 0;
  f->remote_baud = Trim(line(5));
}

void ReadChainTxt(const DropLines& line, bool alias, FieldsRead* f) {
  f->caller.player_name = line.NameOrAlias(3, 2, alias);
  f->caller.minutes = Minutes16(ReadNumber(line(16)) / 60);
  f->caller.display_mode = ReadNumber(line(14)) == 1 ? kColourDisplay : kUnknownDisplay;
  f->local = line(20) == "KB";
  f->remote_baud = Trim(line(20));
}

void ReadDorInfo(const DropLines& line, bool, FieldsRead* f) {
  // Some BBS packages write the user's one name on both name lines: it is
  // the name once, not twice.
  const std::string first = Trim(line.Name(7)), last = Trim(line.Name(8));
  f->caller.player_name = first == last ? first : first + " " + last;
  f->caller.minutes = ReadNumber16(line(12));
  f->caller.display_mode = line(10) != "0" ? kColourDisplay : kUnknownDisplay;
  f->local = line(4) == "COM0";
  // "2400 BAUD,N,8,1", or the rate alone ("57600").
  f->remote_baud = Trim(line(5).substr(0, line(5).find(' ')));
}

void ReadDoor32(const DropLines& line, bool alias, FieldsRead* f) {
  CallerInfo& c = f->caller;
  c.comm_type = static_cast<int>(ReadNumber16(line(1)));
  if (c.comm_type == 1 || c.comm_type == 2) c.comm_handle = static_cast<int>(ReadNumber(line(2)));
  c.player_name = line.NameOrAlias(6, 7, alias);
  c.minutes = ReadNumber16(line(9));
  c.display_mode = ReadNumber(line(10)) >= 1 ? kColourDisplay : kUnknownDisplay;
  f->local = c.comm_type == 0;
  f->remote_baud = Trim(line(3));
  line.Node(11, &f->caller);
}

// The kinds of drop file: the name a BBS writes (in the setup's order: its
// help numbers them [1] to [6]), how a configured name is matched (equal, or
// DORINFOn.DEF by its start), the name the sysop's reports give the kind,
// and the kind's reader.
struct DropFileKind {
  DropKind kind;
  const char* file_name;
  const char* matched;
  bool matched_by_start;
  const char* shown_name;
  KindReader read;
};

constexpr DropFileKind kDropFileKinds[] = {
    {DropKind::kDoorSys, "DOOR.SYS", "DOOR.SYS", false, "DOOR.SYS", ReadDoorSys},
    {DropKind::kCallInfo, "CALLINFO.BBS", "CALLINFO.BBS", false, "CALLINFO.BBS", ReadCallInfo},
    {DropKind::kSfDoors, "SFDOORS.DAT", "SFDOORS.DAT", false, "SFDOORS.DAT", ReadSfDoors},
    {DropKind::kDorInfo, "DORINFO1.DEF", "DORINFO", true, "DORINFOx.DEF", ReadDorInfo},
    {DropKind::kChainTxt, "CHAIN.TXT", "CHAIN.TXT", false, "CHAIN.TXT", ReadChainTxt},
    {DropKind::kDoor32, "DOOR32.SYS", "DOOR32.SYS", false, "DOOR32.SYS", ReadDoor32},
};

const DropFileKind* KindEntry(DropKind kind) {
  for (const DropFileKind& k : kDropFileKinds)
    if (k.kind == kind) return &k;
  return nullptr;
}

}  // namespace

DropKind DropKindOf(const std::string& configured_name) {
  const std::string name = Upper(configured_name);
  for (const DropFileKind& k : kDropFileKinds)
    if (k.matched_by_start ? name.starts_with(k.matched) : name == k.matched) return k.kind;
  return DropKind::kUnknown;
}

std::string DropKindName(DropKind kind) {
  const DropFileKind* k = KindEntry(kind);
  return k != nullptr ? k->shown_name : "unknown";
}

std::vector<std::string> DropFileNames() {
  std::vector<std::string> names;
  for (const DropFileKind& k : kDropFileKinds) names.emplace_back(k.file_name);
  return names;
}

DropFileFields ParseDropFile(DropKind kind, const std::vector<std::string>& lines,
                             const DropFileOptions& options) {
  FieldsRead read;
  if (const DropFileKind* k = KindEntry(kind)) k->read(DropLines(lines), options.alias, &read);
  DropFileFields f;
  f.caller = read.caller;
  // A name longer than the player record's field adds nothing the game
  // keeps, yet would be written whole into the log on every visit.
  f.caller.player_name = PlayerNameOf(read.caller.player_name);
  // BBS packages write "local" into the drop files of doors they run on
  // standard input/output, yet the caller is on that line.
  const bool local = read.local && !options.never_local;
  f.caller.local = local;
  // Shown on the status line and written into the log's IN line.
  f.caller.baud_text = local ? "Local" : Trim(WithoutControls(read.remote_baud));
  return f;
}

}  // namespace qd
