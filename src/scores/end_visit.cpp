#include "scores/end_visit.h"

#include "common/colours.h"
#include "door/activity_log.h"
#include "door/config.h"
#include "door/line_control.h"
#include "door/terminal.h"
#include "records/player_file.h"
#include "scores/bulletins.h"

namespace qd {

namespace {

using namespace colour;

void SaveEverything() {
  PrintAt("Updating ", 1, 1, kYellow, kBlack);
  PrintHere("Records", kWhite, kUnchanged);
  PrintHere(" & ", kYellow, kUnchanged);
  PrintHere("Bulletins", kWhite, kUnchanged);
  PrintHere(".....", kLightRed, kUnchanged);
  SavePlayer();
  WriteBulletins();
}

}  // namespace

bool ExitUpdatesRecords(int reason) {
  switch (reason) {
    case kNormalExit:
    case kNoInputTimeOut:
    case kCarrierDropped:
    case kTimeLimitExceeded:
    case kForcedOffBySysop:
    case kEndedBySignal:
      return true;
    default:
      return false;
  }
}

void EndVisit(int reason) {
  MarkVisitEnding();
  // 1-2. The update, when the reason asks for it. After a dropped carrier
  // the local screen keeps its carrier-lost notice above the update line.
  if (ExitUpdatesRecords(reason)) {
    if (reason != kCarrierDropped) ClearScreen();
    SaveEverything();
  } else {
    ClearScreen();
  }
  // 3-4. The closing lines.
  const DoorConfig& config = TheDoorConfig();
  PrintAt("Closing the ", 3, 1, kYellow, kBlack);
  PrintHere(config.bbs_software, kLightRed, kUnchanged);
  PrintHere(" Door and Returning to ", kYellow, kUnchanged);
  PrintHere(config.bbs_name, kWhite, kUnchanged);
  PrintHere("...", kYellow, kUnchanged);
  // The line ends, so that the BBS's next text starts on a line of its own.
  PrintAt("Please Wait...", 5, 1, kGrey, kUnchanged, 1);
  // 5-6. The activity log, then the line is released and the program ends.
  WriteActivityLog(reason);
  ShutDown();
}

}  // namespace qd
