// The keys themselves, without waiting: the sysop's keyboard (and the
// steering watcher, who types at it) and the caller's line, decoded into
// keys of the key table (console/key.h).
#pragma once

#include "door/console/key.h"
#include "door/console/key_decoder.h"

namespace qd {

// One local key without waiting (no key when none).
Key ReadLocalKey();
// The caller's next key when one is waiting, otherwise no key. Never waits.
// Escape sequences of cursor and function keys come decoded as the local
// keyboard's named keys (key_decoder.h); an ESC the rest of a sequence may
// follow is held back until the wait for it ends.
Key ReadLineKey();
// The same for a read in the middle of work (keys being discarded, a screen
// that a key stops): the line is looked at again, so that the keys typed
// since the last wait count too. Right after a wait, ReadLineKey is enough:
// the line reads what the wait found.
Key ReadLineKeyNow();
// Seconds until a held ESC counts as the Esc key (a large number when none
// is held): a key wait must look again then.
double SecondsUntilEscapeWaitEnds();
// The caller's keys as they are decoded, and since when an ESC or a part of
// a sequence has waited for its rest (negative: nothing waits).
struct LineKeys {
  KeyDecoder decoder;
  double held_since = -1;
};
LineKeys& TheLineKeys();  // the run's (run_state.h)
// A key as the menus and the table take it: a navigation key is the keypad
// digit on the same key (Up 8, Page Up 9 ...), another named key is no key,
// every other key stays as it is.
Key MenuKey(Key key);

}  // namespace qd
