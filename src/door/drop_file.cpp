#include "door/drop_file.h"

#include <algorithm>
#include <cstdint>

#include "common/errors.h"
#include "common/file_names.h"
#include "common/files.h"
#include "common/retry.h"
#include "common/text.h"
#include "door/config.h"
#include "door/line/make_line.h"
#include "door/startup.h"
#include "door/terminal.h"
#include "door/visit_clock.h"

namespace qd {

CallerInfo& Caller() {
  static CallerInfo caller;
  return caller;
}

void ResetCaller() { Caller() = CallerInfo{}; }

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

 private:
  const std::vector<std::string>& lines_;
};

// Fills `f` for one kind. `remote_baud` is taken only for a remote caller:
// a DORINFO line 5 without a space fails only then.
void ReadFields(DropKind kind, const DropLines& line, bool alias, CallerInfo* c, bool* local,
                std::string* remote_baud, bool* baud_unreadable) {
  switch (kind) {
    case DropKind::kDoorSys:
      c->player_name = line.NameOrAlias(10, 36, alias);
      c->minutes = ReadNumber16(line(19));
      c->display_mode = line(20) == "GR" || line(20) == "RIP" ? 1 : 0;
      c->rip_terminal = line(20) == "RIP";
      *local = line(1) == "COM0:";
      *remote_baud = Trim(line(2));
      c->node = NodeNumber(line(4));
      break;
    case DropKind::kCallInfo:
      c->player_name = line.Name(1);
      c->minutes = ReadNumber16(line(5));
      c->display_mode = line(6) == "COLOR" ? 1 : 0;
      *local = line(28) == "LOCAL";
      *remote_baud = CallInfoBaud(ReadNumber(line(2)));
      break;
    case DropKind::kSfDoors:
      c->player_name = line.Name(2);
      c->minutes = ReadNumber16(line(7));
      c->display_mode = Upper(Trim(line(10))) == "TRUE" ? 1 : 0;
      *local = ReadNumber(line(5)) == 0;
      *remote_baud = Trim(line(5));
      break;
    case DropKind::kChainTxt:
      c->player_name = line.NameOrAlias(3, 2, alias);
      c->minutes = Minutes16(ReadNumber(line(16)) / 60);
      c->display_mode = ReadNumber(line(14)) == 1 ? 1 : 0;
      *local = line(20) == "KB";
      *remote_baud = Trim(line(20));
      break;
    case DropKind::kDorInfo: {
      c->player_name = Trim(line.Name(7)) + " " + Trim(line.Name(8));
      c->minutes = ReadNumber16(line(12));
      c->display_mode = line(10) != "0" ? 1 : 0;
      *local = line(4) == "COM0";
      std::size_t space = line(5).find(' ');
      if (space == std::string::npos) *baud_unreadable = true;
      else *remote_baud = Trim(line(5).substr(0, space));
      break;
    }
    case DropKind::kDoor32:
      c->comm_type = static_cast<int>(ReadNumber16(line(1)));
      if (c->comm_type == 1 || c->comm_type == 2) c->comm_handle = static_cast<int>(ReadNumber(line(2)));
      c->player_name = line.NameOrAlias(6, 7, alias);
      c->minutes = ReadNumber16(line(9));
      c->display_mode = ReadNumber(line(10)) >= 1 ? 1 : 0;
      *local = c->comm_type == 0;
      *remote_baud = Trim(line(3));
      c->node = NodeNumber(line(11));
      break;
    case DropKind::kUnknown:
      break;
  }
}

}  // namespace

DropKind DropKindOf(const std::string& configured_name) {
  std::string name = Upper(configured_name);
  if (name == "CALLINFO.BBS") return DropKind::kCallInfo;
  if (name == "SFDOORS.DAT") return DropKind::kSfDoors;
  if (name == "DOOR.SYS") return DropKind::kDoorSys;
  if (name == "CHAIN.TXT") return DropKind::kChainTxt;
  if (name == "DOOR32.SYS") return DropKind::kDoor32;
  if (name.starts_with("DORINFO")) return DropKind::kDorInfo;
  return DropKind::kUnknown;
}

DropFileFields ParseDropFile(DropKind kind, const std::vector<std::string>& lines,
                             const DropFileOptions& options) {
  DropFileFields f;
  bool local = false, unreadable = false;
  std::string remote_baud;
  ReadFields(kind, DropLines(lines), options.alias, &f.caller, &local, &remote_baud, &unreadable);
  // BBS packages write "local" into the drop files of doors they run on
  // standard input/output, yet the caller is on that line.
  if (local && options.line_on_stdio) local = false;
  f.caller.local = local;
  if (local) {
    f.caller.baud_text = "Local";
  } else {
    // Shown on the status line and written into the log's IN line.
    f.caller.baud_text = Trim(WithoutControls(remote_baud));
    f.baud_unreadable = unreadable;
  }
  return f;
}

void ReadDropFile() {
  const DoorConfig& config = Config();
  SetStartUpStep(4);
  std::vector<std::string> lines =
      RunFileStep([&] { return ReadLines(config.drop_file_full_name, SharedMode()); });
  DropKind kind = DropKindOf(config.drop_file_name);
  if (kind == DropKind::kUnknown) {
    SetStartUpStep(10);
    throw RunTimeError(kDoorError, "\"" + config.drop_file_name + "\" " + kUnknownDropKind);
  }
  DropFileOptions options;
  options.alias = config.alias;
  options.line_on_stdio = LineOnStandardIo(config.port_text, config.irq_text, config.fossil);
  DropFileFields f = ParseDropFile(kind, lines, options);
  Caller() = f.caller;
  SetTimeLimit(f.caller.minutes);  // from here the start-up step is 8
  Terminal().display_mode = static_cast<std::int16_t>(f.caller.display_mode);
  if (f.baud_unreadable)
    throw RunTimeError(kIllegalFunctionCall, "drop file line 5 has no space before the baud rate");
  Terminal().local_only = f.caller.local;
}

}  // namespace qd
