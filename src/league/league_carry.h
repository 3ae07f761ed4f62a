// What the commands that carry the league's files over the mailer share:
// the league's systems and their addresses, the log of what was carried or
// refused, plain-words failures, and the wait for a file another process
// holds.
#pragma once

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/file_names.h"
#include "league/ftn_address.h"
#include "league/league_file.h"

namespace qd {


// The league's hub, the system that runs the league run, is node 1.
inline constexpr int kHubNode = 1;

// A failure of a carrying command, said in plain words for the log.
class CarryError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// LEAGUE.QD as the carrying commands use it: the groups, and this system's
// node found by its configured BBS name.
struct CarriedLeague {
  LeagueFile file;
  int this_node = 0;  // 0: this system is in no group
  // The address on line 6 of group `node` (1-based), if it holds one of
  // the form zone:net/node (a domain may follow).
  std::optional<FtnAddress> Address(int node) const;
  int Members() const { return static_cast<int>(file.groups.size()); }
};

// Reads LEAGUE.QD and finds this system in it.
CarriedLeague ReadCarriedLeague();

// Writes `text` as a line on the local console and, after the date and the
// time, in LEAGUE.LOG. Control characters are shown as ".".
void LeagueNote(const std::string& text);

// Calls `attempt` until it returns true, pausing a quarter of a second
// between tries, for at most `seconds`. Returns whether it succeeded.
bool WaitFor(const std::function<bool()>& attempt, double seconds);

// "3 records" / "1 record".
std::string RecordsText(std::int64_t n);

}  // namespace qd
