// The one place a visit ends. Wherever its end is noticed (a lost carrier
// or a signal, by the writer's check or a wait's; the idle limit, the time
// limit and the sysop's F10, by a key wait) or decided (the game's own
// ends), EndVisitFromDoor throws VisitEnds (line_control.h) before
// anything more is written. RunUntilVisitEnds, around the whole visit,
// catches it once the interrupted step has unwound, its files closed, and
// there tells the caller why and runs the closing procedure.
#pragma once

#include <functional>

namespace qd {

// Runs `steps`. When they end the visit, shows the end's notice (the
// carrier-lost, time-up or forced-off screen, the idle notice) and runs the
// game's closing procedure (the end_visit hook; without one, tools and
// tests, the visit is logged and the program ends), which ends the program
// (ProgramExit). A caller who goes during the notice or the closing
// procedure, or a signal during the notice, ends the visit again, from
// here, with that reason: each can do so once (the carrier is looked at no
// more once the caller has gone, and a signal is not acted on once the
// closing procedure has begun). Returns only when `steps` return.
void RunUntilVisitEnds(const std::function<void()>& steps);

}  // namespace qd
