/*
 * Helpers shared by the league's carrying commands: reading the league and locating this system in
 * it, each member's address, and notes written to both the console and LEAGUE.LOG. Also included
 * are a timed retry loop and record-count wording.
 */
#include "league/league_carry.h"

#include "common/colours.h"
#include "common/files.h"
#include "common/retry.h"
#include "common/text.h"
#include "door/config.h"
#include "door/error_handler.h"
#include "door/platform.h"
#include "door/terminal.h"

namespace qd {

using namespace colour;

std::optional<FtnAddress> CarriedLeague::Address(int node) const {
  if (node < 1 || node > Members()) return std::nullopt;
  std::optional<FtnAddress> a = ParseFtnAddress(Trim(file.groups[static_cast<std::size_t>(node - 1)].lines[4]));
  // The outbound names a system by net and node: a point is no member.
  if (a && a->point != 0) return std::nullopt;
  return a;
}

CarriedLeague ReadCarriedLeague() {
  CarriedLeague league;
  league.file = ReadLeagueFile();
  ResetSharingRetries();
  league.this_node = FindLeagueNode(NameKey(TheDoorConfig().bbs_name));
  return league;
}

void LeagueNote(const std::string& text) {
  const std::string line = Harmless(text);
  PrintAt(line, 0, 0, kUnchanged, kUnchanged, 1);
  Clock& clock = TheClock();
  const std::string stamped = FormatDate(clock.Today()) + " " + FormatTimeHms(clock.SecondsSinceMidnight()) + " " + line;
  RunFileStep([&] { AppendLines(kLeagueLogFile, {stamped}, SharedMode()); });
  ResetSharingRetries();
}

bool WaitFor(const std::function<bool()>& attempt, double seconds) {
  constexpr double kPause = 0.25;
  // The attempt runs before the time check, so seconds = 0 makes one try, and seconds = 1 makes
  // tries at 0, 0.25, 0.5, 0.75 and 1.0 (five tries).
  for (double waited = 0;; waited += kPause) {
    if (attempt()) return true;
    if (waited >= seconds) return false;
    TheClock().Sleep(kPause);
  }
}

std::string RecordsText(std::int64_t n) { return std::to_string(n) + (n == 1 ? " record" : " records"); }

}  // namespace qd
