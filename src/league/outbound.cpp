#include "league/outbound.h"

#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "common/errors.h"
#include "common/file_system.h"
#include "common/files.h"
#include "league/league_carry.h"

namespace qd {
namespace {

namespace fs = std::filesystem;

// The busy flag of one destination, held from construction to destruction.
class BusyFlag {
 public:
  explicit BusyFlag(fs::path path) : path_(std::move(path)) {
    bool taken = WaitFor(
        [&] {
          // Created here or not at all, as the mailer creates its own.
          try {
            return CreateNewFile(path_.string(), std::to_string(::getpid()) + "\n");
          } catch (const RunTimeError& e) {
            throw CarryError(std::string("cannot make the busy flag: ") + e.what());
          }
        },
        kBusyWaitSeconds);
    if (!taken)
      throw CarryError(path_.string() + " stayed in place for " + std::to_string(static_cast<int>(kBusyWaitSeconds)) +
                       " seconds (a session with that system, or a flag left behind)");
  }
  // Removed however the queuing ends, also while a failure goes up, when
  // there is nobody to tell: a flag that cannot be removed stays, as one a
  // killed program left would.
  ~BusyFlag() { TheFileSystem().Delete(path_.string()); }
  BusyFlag(const BusyFlag&) = delete;
  BusyFlag& operator=(const BusyFlag&) = delete;

 private:
  fs::path path_;
};

// Adds "^<spooled path>" to the flow file unless a line says so already.
void AddFlowLine(const fs::path& flow, const fs::path& spooled) {
  const std::string line = "^" + spooled.string();
  std::string old = fs::exists(flow) ? ReadWholeFile(flow.string(), Share::kNone) : std::string();
  for (const std::string& l : SplitLines(old))
    if (l == line) return;
  OpenFile f(flow.string(), OpenFile::kAppend, Share::kNone);
  // The mailer reads a flow line up to its line feed.
  if (!old.empty() && old.back() != '\n') f.Append("\n");
  f.Append(line + "\n");
  f.Sync();
}

}  // namespace

void QueueInOutbound(const std::string& outbound, const FtnAddress& to, Flavour flavour,
                     const std::vector<SpoolFile>& files) {
  const fs::path dir = fs::absolute(outbound).lexically_normal();
  const std::string base = OutboundBaseName(to);
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) throw CarryError("the outbound " + dir.string() + " is not a directory");
  const fs::path spool = dir / "quorrel-draw" / base;
  try {
    MakeDirectories(spool.string());
  } catch (const RunTimeError& e) {
    throw CarryError(std::string("cannot ") + e.what());
  }
  // The spool's directories are the door's own: a link in their place is
  // not gone through.
  for (const fs::path& own : {dir / "quorrel-draw", spool})
    if (fs::is_symlink(own, ec)) throw CarryError(own.string() + " is a symbolic link, not followed");

  BusyFlag busy(dir / (base + ".bsy"));
  const fs::path flow = dir / (base + (flavour == Flavour::kHold ? ".hlo" : ".flo"));
  for (const SpoolFile& file : files) {
    const fs::path spooled = spool / file.name;
    try {
      ReplaceFile(spooled.string(), file.bytes);
      AddFlowLine(flow, spooled);
    } catch (const RunTimeError& e) {
      throw CarryError("cannot queue " + spooled.string() + " (" + e.what() + ")");
    }
  }
}

}  // namespace qd
