// The "IBBS" command: the league run with its lines on the local console.
#include <string>
#include <vector>

#include "common/colours.h"
#include "door/platform.h"
#include "door/terminal.h"
#include "league/league_merge.h"

namespace qd {

using namespace colour;

namespace {

void PrintLine(const std::string& text) { PrintAt(text, 0, 0, kUnchanged, kUnchanged, 1); }

void PrintLines(const std::vector<std::string>& lines) {
  for (const std::string& l : lines) PrintLine(l);
}

std::string Records(std::int64_t n) { return std::to_string(n) + (n == 1 ? " record" : " records"); }

}  // namespace

void ProcessLeague() {
  // 1. A clear local screen; the run takes its month and stamp from the clock.
  ClearScreen();
  Clock& clock = TheClock();
  LeagueRunResult result = RunLeagueMerge(clock.Today(), clock.SecondsSinceMidnight());

  // 2. Without a league file there is nothing to do.
  if (!result.league_found) {
    PrintLines({"", "", "QUORR-DR IBBS command not available at this time.", "",
                "The Quorrel Draw InterBBS Feature is not active because", "",
                "the LEAGUE.QD file was not found.  See the INTERBBS.TXT file", "",
                "for details on running a Quorrel Draw InterBBS game."});
    return;
  }
  // 3. What was wrong with the league file and how it was read.
  PrintLines(result.warnings);
  // 4. One line per node score file merged, and what was refused from it.
  for (const NodeMergeCount& n : result.nodes) {
    PrintLine("Processing " + n.file_name);
    if (n.skipped > 0)
      PrintLine("  " + Records(n.skipped) + " skipped: their BBS is not listed in group " + std::to_string(n.node) +
                " of LEAGUE.QD");
  }
  // 5. and 6. The outcome.
  if (!result.MasterUpdated()) {
    PrintLines({" ", " ", "There were no Node Files to process", "The Master Score File was Not Updated"});
    return;
  }
  PrintLines({" ", "Master Score File Updated."});
}

}  // namespace qd
