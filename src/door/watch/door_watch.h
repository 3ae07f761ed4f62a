// The running door's watch: node n's socket and its watchers for the length
// of a visit. Watchers see the console grid (the game screen and the status
// lines) and the visit's status; the steering watcher's keys come to the
// game as keys of the sysop's own keyboard.
//
// A door that has no socket (another running door holds the node, the
// directory does not take the socket) plays on unwatched. Until a watcher
// attaches, the watch adds the listening socket to the waits' poll set and
// nothing else: no system call and no wake-up of its own.
#pragma once

#include <poll.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "door/console/key.h"

namespace qd {

class WatchServer;

// The watch of this run's visit.
struct DoorWatchState {
  std::unique_ptr<WatchServer> server;  // none while the visit plays unwatched
  std::int64_t since = 0;               // the door's time of day when the watch opened
  // Monotonic time of the first change the watchers have not had; below 0
  // when they have had every change.
  double pending_since = -1;
};
DoorWatchState& TheDoorWatchState();  // the run's (run_state.h)

// The node this visit runs on (FindVisitNode, door/visit_node.h).
int VisitNode();

// Opens the node's socket and puts the watchers on the door's list of
// viewers. When it cannot, QUORR-DR.ERR gets a WARNING line saying why, and
// the visit goes on unwatched.
void StartWatch(int node);
// The watchers get the last screen (as far as they take it at once); then
// the connections close and the socket and its lock file are removed.
void EndWatch();

// The descriptors to wait on (none when the watch is not open).
void AddWatchPollFds(std::vector<pollfd>* fds);
// Acts on what the wait found ready; never waits.
void ServiceWatch(const std::vector<pollfd>& ready);
// Seconds until the watchers are due a change of the screen (they get it
// a moment after the caller) or a stalled watcher is due to be dropped;
// kNoDeadline when neither is.
double SecondsToWatchDeadline();
// Sends the watchers the console grid and the status when they changed.
void PublishToWatchers();
// The steering watcher's next key, as the sysop's keyboard gives keys; no
// key when none waits.
Key TakeWatcherKey();

}  // namespace qd
