// The "CHECK" command's look at the files: where the door writes, the files
// that ship with the game, the player and champion files and the league.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <optional>

#include "common/errors.h"
#include "common/exit_status.h"
#include "common/file_names.h"
#include "common/files.h"
#include "common/identity.h"
#include "common/money.h"
#include "common/text.h"
#include "common/users.h"
#include "door/failure_report.h"
#include "door/screen_file.h"
#include "league/league_file.h"
#include "league/league_records.h"
#include "records/champion_record.h"
#include "records/player_file.h"
#include "records/player_record.h"
#include "visit/check.h"

namespace qd {
namespace {

namespace fs = std::filesystem;

// Title files are expected to end with this Ctrl-Z mark; a title file that lacks it gets a warning
// that its last character is not shown.
constexpr char kEndOfFileMark = '\x1A';

// Champion scores are shown as whole units with grouped thousands.
std::string Units(Money m) { return GroupThousands(std::to_string(MoneyToUnits(m))); }

// Names for a report: the first few, and how many more.
std::string NameList(const std::vector<std::string>& names) {
  // The list is capped so a long report line stays readable; for example, nine names show the
  // first six and then " and 3 more".
  constexpr std::size_t kShown = 6;
  std::string text;
  for (std::size_t i = 0; i < names.size() && i < kShown; ++i) text += (i > 0 ? ", " : "") + Shown(names[i]);
  if (names.size() > kShown) text += " and " + std::to_string(names.size() - kShown) + " more";
  return text;
}

// Run as root, CHECK may write anything, and says nothing of what the
// BBS's user may write. A directory of another user is that user's to
// check; files in it that its owner could not write would fail a visit.
void CheckOwnership(const std::string& dir, CheckReport* report) {
  // Only a root run needs this look, because root's access() says yes to everything. For any other
  // user, the access() test in CheckWritableDirectories already answers for that user.
  if (geteuid() != 0) return;
  struct stat st;
  // If the directory cannot be examined, nothing is said about ownership.
  if (stat(".", &st) != 0) return;
  // A root-owned directory gets a plain line rather than a warning, and no file list follows.
  if (st.st_uid == 0) {
    report->Say("CHECK runs as root, and the directory is root's: a BBS that runs its doors as another user "
                "cannot write here (chown -R USER:GROUP " + Shown(dir) + " with that user, then run CHECK as that user)");
    return;
  }
  // When the owner's uid has no user entry, the uid and gid come from the directory itself, with
  // UserName supplying the name.
  const UserIds owner = FindUser(std::to_string(st.st_uid)).value_or(UserIds{st.st_uid, st.st_gid, UserName(st.st_uid)});
  report->Warn("CHECK runs as root, which may write anything, but the directory belongs to " + owner.name +
               ": run CHECK as " + owner.name + " (su -s /bin/sh " + owner.name +
               " -c 'quorrel-draw CHECK') to see what the BBS's door would find");
  std::vector<std::string> unwritable;
  // The directory itself is listed as "." ahead of its entries.
  if (!UserMayWrite(owner, st)) unwritable.push_back(".");
  for (const std::string& name : ListMatching("*")) {
    struct stat file;
    // lstat is used so symbolic links are not followed. Links and anything else that is neither a
    // regular file nor a directory are skipped.
    if (lstat(name.c_str(), &file) != 0 || !(S_ISREG(file.st_mode) || S_ISDIR(file.st_mode))) continue;
    if (!UserMayWrite(owner, file)) unwritable.push_back(name);
  }
  // The names are sorted so the report does not depend on the order ListMatching returns them.
  std::sort(unwritable.begin(), unwritable.end());
  if (!unwritable.empty())
    report->Warn(owner.name + " could not write " + NameList(unwritable) + " (chown -R " + owner.name + ":" +
                 GroupName(owner.gid) + " " + Shown(dir) + ")");
}

void CheckWritableDirectories(const DoorConfig& config, CheckReport* report) {
  std::error_code ec;
  // The error code is not checked; if the current path cannot be found, the heading shows an empty
  // path.
  const std::string dir = fs::current_path(ec).string();
  report->Heading("Game directory " + dir);
  // An unwritable game directory is the only problem in this function. Everything about bulletins
  // is a warning, because a visit plays on without them.
  if (access(".", W_OK) == 0)
    report->Say("writable");
  else
    report->Problem(kExitFailure, "not writable by " + ProcessUser() +
                                      ": the door keeps its players, champions and logs here");
  // The ownership check runs whether or not the directory was writable.
  CheckOwnership(dir, report);
  // A bulletin that cannot be written is logged, and the visit plays on.
  const std::pair<const char*, std::string> bulletins[] = {{"ASCII", config.ascii_bulletin},
                                                           {"ANSI", config.ansi_bulletin}};
  for (const auto& [kind, path] : bulletins) {
    report->Heading(std::string(kind) + " bulletin " + path);
    if (path.empty()) {
      report->Warn("no path is set: no bulletin is written");
      continue;
    }
    // A bare file name such as "bull.ans" is checked against the working directory.
    const fs::path bulletin_dir = fs::path(path).has_parent_path() ? fs::path(path).parent_path() : fs::path(".");
    // is_directory reports false on error, so a parent that cannot be examined is reported as not
    // existing.
    if (!fs::is_directory(bulletin_dir, ec))
      report->Warn("its directory " + bulletin_dir.string() +
                   " does not exist: each visit's end logs the bulletin as not written");
    else if (access(bulletin_dir.c_str(), W_OK) != 0)
      report->Warn("its directory " + bulletin_dir.string() +
                   " is not writable: each visit's end logs the bulletin as not written");
    else
      report->Say("its directory " + bulletin_dir.string() + " is writable");
  }
}

// The size of one of the game's files, -1 when it is not there; a problem
// (and nullopt) when it is something else than a file.
std::optional<std::int64_t> SizeOfFile(const std::string& name, CheckReport* report) {
  // FileSize returns -1 when the file is absent and throws when the name is something other than a
  // file. The throw becomes the problem reported here.
  try {
    return FileSize(name);
  } catch (const RunTimeError& e) {
    report->Problem(kExitFailure, DescribeFailure(e) + ": a visit would end at once");
    return std::nullopt;
  }
}

// The screen library, the help file and the title files.
void CheckShippedFiles(CheckReport* report) {
  const std::string library = kScreenLibraryFile;
  report->Heading("Screen library " + library);
  try {
    // Each screen from 1 to count is extracted, so a damaged or cut-off library fails here instead
    // of in the middle of a visit.
    const std::string bytes = ReadWholeFile(library, Share::kNone);
    const int count = ScreenCount(bytes);
    // An empty library is thrown into the same catch, so it is reported the same way as a read
    // failure.
    if (count == 0) throw RunTimeError(kInputPastEnd, "it holds no screens");
    for (int n = 1; n <= count; ++n) ScreenTextFromLibrary(bytes, n);
    report->Say(Plural(count, "screen") + ", whole");
  } catch (const RunTimeError& e) {
    report->Problem(kExitFailure, std::string("cannot be used: ") + e.what());
  }
  const std::string help = kHelpFile;
  report->Heading("Help file " + help);
  try {
    // Only the line count is reported; any read error counts as a problem.
    report->Say(Plural(static_cast<std::int64_t>(ReadLines(help, Share::kNone).size()), "line"));
  } catch (const RunTimeError& e) {
    report->Problem(kExitFailure, std::string("cannot be read (a caller asking for help would end the visit): ") +
                                      e.what());
  }
  for (const char* title_file : {kColourTitleFile, kPlainTitleFile}) {
    const std::string title = title_file;
    report->Heading("Title file " + title);
    // SizeOfFile has already recorded the problem, so the check moves on to the next title file.
    const std::optional<std::int64_t> size_read = SizeOfFile(title, report);
    if (!size_read) continue;
    const std::int64_t size = *size_read;
    if (size < 0) {
      report->Say("not there: no title is shown");
      continue;
    }
    try {
      const std::string bytes = ReadWholeFile(title, Share::kNone);
      // The byte count shown is the size from FileSize, not the length of what was read.
      report->Say(Plural(size, "byte"));
      // An empty title file also gets this warning.
      if (bytes.empty() || bytes.back() != kEndOfFileMark)
        report->Warn("it does not end with the end-of-file mark (Ctrl-Z): its last character is not shown");
    } catch (const RunTimeError& e) {
      report->Problem(kExitFailure, std::string("cannot be read: ") + e.what());
    }
  }
}

void CheckRecordFiles(CheckReport* report) {
  report->Heading("Player file " + std::string(kPlayerFile));
  const std::optional<std::int64_t> player_size = SizeOfFile(kPlayerFile, report);
  // A player file that is not a file ends this function early, so the champion file is not
  // checked. The league is still checked.
  if (!player_size) return;
  const std::int64_t size = *player_size;
  // The player count is read before the existence test because the champion messages below use it
  // too.
  const std::int64_t players = PlayersOnFile();
  if (size < 0) {
    report->Say("not there yet: the first caller's visit makes it");
  } else {
    report->Say(Plural(players, "player") + " this month");
    // The remainder is the unfinished record. For example, a size of three whole records plus 10
    // bytes leaves a tail of 10.
    if (const std::int64_t tail = size % static_cast<std::int64_t>(kPlayerRecordLength); tail > 0)
      report->Warn("it ends in " + Plural(tail, "byte") + " of an unfinished record: the next new player replaces them");
  }
  report->Heading("Champion file " + std::string(kChampionFile));
  const std::optional<std::int64_t> size_read = SizeOfFile(kChampionFile, report);
  if (!size_read) return;
  const std::int64_t champion_size = *size_read;
  // A size of 0 means empty and -1 means missing. Either is only a warning when players exist,
  // since the next visit rebuilds the file and keeps them.
  if (champion_size <= 0) {
    if (players > 0)
      report->Warn(std::string(champion_size < 0 ? "missing" : "empty") +
                   ": the next visit makes it again for the current month and keeps the " +
                   Plural(players, "player") + " of " + kPlayerFile);
    else
      report->Say("not there yet: the first visit makes it");
    return;
  }
  // A file shorter than one record cannot be decoded, so a warning is given instead of a problem.
  if (champion_size < static_cast<std::int64_t>(kChampionRecordLength)) {
    report->Warn("it holds part of a record: the next visit makes it again for the current month (the players stay)");
    return;
  }
  try {
    const ChampionRecord c =
        DecodeChampionRecord(ReadWholeFile(kChampionFile, Share::kNone).substr(0, kChampionRecordLength));
    report->Say("month of " + Trim(c.month_date) + "; last month's champion " + Trim(c.last_month_name) + " (" +
                Units(c.last_month_score) + "); all-time champion " + Trim(c.all_time_name) + " (" +
                Units(c.all_time_score) + ")");
  } catch (const RunTimeError& e) {
    report->Problem(kExitFailure, std::string("cannot be read: ") + e.what());
  }
}

void CheckLeague(const DoorConfig& config, CheckReport* report) {
  report->Heading("League " + std::string(kLeagueFile));
  try {
    // The existence test sits inside the try, so its own failure is also reported as a problem.
    if (!FileExists(kLeagueFile)) {
      report->Say("off: there is no " + std::string(kLeagueFile));
      return;
    }
    const LeagueFile league = ReadLeagueFile();
    for (const std::string& warning : league.warnings) report->Warn(warning);
    // A node number above zero means the BBS name, matched by its NameKey, is listed in a league
    // group.
    const int node = FindLeagueNode(NameKey(config.bbs_name));
    report->Say("active: " + Plural(static_cast<std::int64_t>(league.groups.size()), "member"));
    if (node > 0)
      report->Say("this system (" + config.bbs_name + ") is node " + std::to_string(node));
    else
      report->Warn("the BBS name " + config.bbs_name + " (line 3) is in no group: its scores are not posted");
  } catch (const RunTimeError& e) {
    report->Problem(kExitFailure, std::string("cannot be read: ") + e.what());
  }
}

}  // namespace

// All four checks add to the same report, and a problem in one does not stop the next. Every
// problem raised in this file carries kExitFailure.
void CheckGameFiles(const DoorConfig& config, CheckReport* report) {
  CheckWritableDirectories(config, report);
  CheckShippedFiles(report);
  CheckRecordFiles(report);
  CheckLeague(config, report);
}

}  // namespace qd
