// Names of the files that more than one subsystem works on: the league's
// working files, which the league writes and the month's close archives
// and clears; and each running node's watch socket, which the door makes
// and the sysop's WATCH and NODES look for.
#pragma once

#include <string>
#include <string_view>

namespace qd {

inline constexpr const char* kMasterFile = "MASTER.QD";
inline constexpr const char* kTimeStampFile = "TIMESTMP.DAT";
// The node score files QD-1.DAT, QD-2.DAT, ... as a pattern.
inline constexpr const char* kNodeScoreFiles = "QD*.DAT";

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

}  // namespace qd
