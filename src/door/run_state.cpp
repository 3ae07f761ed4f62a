#include "door/run_state.h"

#include "door/watch/watch_server.h"

namespace qd {

namespace {
// Built before main rather than on first use: every key reaches it dozens
// of times, and a first-use guard costs each of them the whole
// constructor's register saves.
DoorRun the_run;
}  // namespace

DoorRun& TheDoorRun() { return the_run; }

void ResetDoorRun() { TheDoorRun() = DoorRun{}; }

DoorConfig& TheDoorConfig() { return TheDoorRun().config; }
CallerInfo& TheCallerInfo() { return TheDoorRun().caller; }
WriterState& TheWriterState() { return TheDoorRun().writer; }
VisitClock& TheVisitClock() { return TheDoorRun().clock; }
LineKeys& TheLineKeys() { return TheDoorRun().line_keys; }
LineControlState& TheLineControlState() { return TheDoorRun().line_control; }
ErrorHandlerState& TheErrorHandlerState() { return TheDoorRun().error_handler; }
FailureReportState& TheFailureReportState() { return TheDoorRun().failure_report; }
StartUpState& TheStartUpState() { return TheDoorRun().start_up; }
DoorWatchState& TheDoorWatchState() { return TheDoorRun().watch; }
LineViewer& TheLineViewer() { return TheDoorRun().caller_viewer; }

}  // namespace qd
