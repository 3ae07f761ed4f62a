/*
 * Keeps the visit's values in one object; the reset restores the struct's defaults.
 */
#include "records/visit_state.h"

namespace qd {

namespace {

VisitState g_visit_state;

}  // namespace

VisitState& TheVisitState() { return g_visit_state; }
void ResetVisitState() { g_visit_state = VisitState{}; }

}  // namespace qd
