/*
 * One process-wide set of hooks, built empty on first use.
 */
#include "records/record_hooks.h"

namespace qd {

RecordHooks& TheRecordHooks() {
  static RecordHooks hooks;
  return hooks;
}

}  // namespace qd
