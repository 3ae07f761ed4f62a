// The state of one run of the door, in one place: the configuration, the
// caller the drop file names, the screen writer's state, the visit's clock,
// the caller's keys half decoded, the line's state, what the error handler
// and the failure report have done, the start-up's step, the node's
// watch and what the caller's terminal shows. Each part is reached
// through its accessor, named The and the part's type (TheDoorConfig(),
// TheCallerInfo(), TheWriterState(), TheVisitClock(), TheLineViewer() ...),
// which this unit defines over the one DoorRun.
// ResetDoorRun starts a fresh run; the program has one run, tests many.
#pragma once

#include "door/config.h"
#include "door/drop_file.h"
#include "door/error_handler.h"
#include "door/failure_report.h"
#include "door/keys.h"
#include "door/line/line_viewer.h"
#include "door/line_control.h"
#include "door/startup_state.h"
#include "door/terminal.h"
#include "door/visit_clock.h"
#include "door/watch/door_watch.h"

namespace qd {

struct DoorRun {
  DoorConfig config;
  CallerInfo caller;
  WriterState writer;
  VisitClock clock;
  LineKeys line_keys;
  LineControlState line_control;
  ErrorHandlerState error_handler;
  FailureReportState failure_report;
  StartUpState start_up;
  DoorWatchState watch;
  LineViewer caller_viewer{ConnectedCallerLine};
};

DoorRun& TheDoorRun();
// Every part as a fresh run has it, and a fresh allowance of sharing
// retries.
void ResetDoorRun();

}  // namespace qd
