// What a visit tells about its caller's record: the bank on its first table
// must be a score the record could hold, and its end leaves the record with
// the bank of its last save, or with one of a few values when it was cut at
// a moment the caller cannot see.
#include <sstream>

#include "stress/stress.h"

namespace qd::test::stress {
namespace {

constexpr std::int64_t kStartingUnits = 500;

std::string Listed(const std::set<std::int64_t>& values) {
  std::ostringstream out;
  out << "{";
  for (std::int64_t v : values) out << (v == *values.begin() ? "" : ", ") << v;
  out << "}";
  return out.str();
}

}  // namespace

std::string ApplyVisit(const VisitResult& visit, RecordKnowledge* known, bool* exact_check) {
  *exact_check = false;
  std::string problem;
  if (visit.ending == Ending::kFailed) {
    known->unknown = true;
    known->presence = Presence::kMaybe;
    return problem;
  }

  // What the game found when it looked the caller up: the record, or a new
  // one with the starting money.
  std::set<std::int64_t> found = known->presence == Presence::kNo ? std::set<std::int64_t>{} : known->scores;
  if (known->presence != Presence::kYes) found.insert(kStartingUnits);

  if (visit.first_bank && !known->unknown) {
    // A player whose money was gone is given the starting money again.
    const bool bankrupt_again = *visit.first_bank == kStartingUnits && !found.empty() && *found.begin() <= 0;
    *exact_check = found.size() == 1;
    if (found.count(*visit.first_bank) == 0 && !bankrupt_again) {
      problem = "the first table showed a bank of " + std::to_string(*visit.first_bank) +
                " while the record held one of " + Listed(found);
    }
  }

  if (visit.reached_menu) {
    known->presence = Presence::kYes;
    known->scores = found;
  } else if (visit.maybe_loaded) {
    if (known->presence == Presence::kNo) known->presence = Presence::kMaybe;
    known->scores = found;
  }
  if (!visit.keep_prior) known->scores.clear();
  known->scores.insert(visit.saved.begin(), visit.saved.end());
  return problem;
}

}  // namespace qd::test::stress
