// Names of the files that more than one subsystem works on: the league's
// working files, which the league writes and the month's close archives
// and clears.
#pragma once

namespace qd {

inline constexpr const char* kMasterFile = "MASTER.QD";
inline constexpr const char* kTimeStampFile = "TIMESTMP.DAT";
// The node score files QD-1.DAT, QD-2.DAT, ... as a pattern.
inline constexpr const char* kNodeScoreFiles = "QD*.DAT";

}  // namespace qd
