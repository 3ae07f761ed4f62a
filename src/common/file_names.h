// Every file name the game reads or writes in its directory. The game's
// own files are its base name with an extension; the league's files are
// shared with the other systems of a league; each running node's watch
// socket is made by the door and looked for by the sysop's WATCH and NODES.
#pragma once

#include <string>
#include <string_view>

#include "common/identity.h"

namespace qd {

// The game's files.
inline constexpr const char* kDefaultConfigFile = "QUORR-DR.CFG";
inline constexpr const char* kPlayerFile = "QUORR-DR.DAT";
inline constexpr const char* kChampionFile = "QUORR-DR.CHP";
inline constexpr const char* kFeedbackFile = "QUORR-DR.MSG";
inline constexpr const char* kScreenLibraryFile = "QUORR-DR.SLB";
inline constexpr const char* kHelpFile = "QUORR-DR.HPS";
inline constexpr const char* kColourTitleFile = "QUORR-DR.ANS";
inline constexpr const char* kPlainTitleFile = "QUORR-DR.ASC";
inline constexpr const char* kLogFile = "QUORR-DR.LOG";
inline constexpr const char* kErrorLogFile = "QUORR-DR.ERR";
// One locked byte per player being played (records/player_lock.h).
inline constexpr const char* kPlayerLockFile = "QUORR-DR.LCK";
// Any file of this name, with any extension, switches feedback entry off.
inline constexpr const char* kFeedbackSwitch = "NOFEEDBK.*";
// Present while a month's close is under way.
inline constexpr const char* kMaintenanceMarker = "QUORR-DR.TMP";

// A month's player archive: the base name and the month number without a
// leading zero, "QUORR-DR.3".
inline std::string PlayerArchiveName(int month) { return std::string(kBaseName) + "." + std::to_string(month); }

// The league's files.
inline constexpr const char* kLeagueFile = "LEAGUE.QD";
inline constexpr const char* kWhosWhoFile = "WHOSWHO.DAT";
// The carrying log: one dated line per file carried, queued or refused,
// and why.
inline constexpr const char* kLeagueLogFile = "LEAGUE.LOG";
// The hub's round ledger (league_round.h).
inline constexpr const char* kRoundFile = "ROUND.QD";
inline constexpr const char* kMasterFile = "MASTER.QD";
// A month's master score archive, "MASTER.3".
inline std::string MasterArchiveName(int month) { return "MASTER." + std::to_string(month); }
inline constexpr const char* kTimeStampFile = "TIMESTMP.DAT";
inline constexpr const char* kLeagueChampionFile = "IBBS.CHP";
// The node score files QD-1.DAT, QD-2.DAT, ... as a pattern, and one by
// its node number.
inline constexpr const char* kNodeScoreFiles = "QD*.DAT";
inline std::string NodeScoreFileName(int node) { return std::string(kShortCode) + "-" + std::to_string(node) + ".DAT"; }

namespace file_names_detail {
constexpr bool IsGameFile(std::string_view name) {
  return name.starts_with(kBaseName) && name.size() == std::string_view(kBaseName).size() + 4 &&
         name[std::string_view(kBaseName).size()] == '.';
}
}  // namespace file_names_detail

static_assert(file_names_detail::IsGameFile(kDefaultConfigFile) && file_names_detail::IsGameFile(kPlayerFile) &&
              file_names_detail::IsGameFile(kChampionFile) && file_names_detail::IsGameFile(kFeedbackFile) &&
              file_names_detail::IsGameFile(kScreenLibraryFile) && file_names_detail::IsGameFile(kHelpFile) &&
              file_names_detail::IsGameFile(kColourTitleFile) && file_names_detail::IsGameFile(kPlainTitleFile) &&
              file_names_detail::IsGameFile(kLogFile) && file_names_detail::IsGameFile(kErrorLogFile) &&
              file_names_detail::IsGameFile(kMaintenanceMarker) && file_names_detail::IsGameFile(kPlayerLockFile),
              "the game's files are its base name and an extension");

// A running node's watch socket, QUORR-DR.NODE1.SOCK for node 1, and the
// lock that says which door owns it, QUORR-DR.NODE1.LOCK.
// Node numbers run from 1 to this (the watch protocol holds them in 16 bits).
inline constexpr int kMaxNode = 65535;
inline constexpr const char* kWatchFilePrefix = "QUORR-DR.NODE";
inline constexpr const char* kWatchSocketSuffix = ".SOCK";
inline constexpr const char* kWatchLockSuffix = ".LOCK";
inline constexpr const char* kWatchSockets = "QUORR-DR.NODE*.SOCK";
inline std::string WatchSocketName(int node) {
  return kWatchFilePrefix + std::to_string(node) + kWatchSocketSuffix;
}
inline std::string WatchLockName(int node) { return kWatchFilePrefix + std::to_string(node) + kWatchLockSuffix; }
// The node of a watch socket's name (compared without regard to case), 0
// when the name is none.
int WatchSocketNode(std::string_view name);
// A node number written as digits alone ("7", NODE=7), 0 when the text is
// none or outside 1 to kMaxNode.
int NodeNumberIn(std::string_view text);

}  // namespace qd
