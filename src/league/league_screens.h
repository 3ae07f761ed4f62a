// The two league screens a caller sees: the standings of the master score
// file with the last merge time and last month's champion (screen 63), and
// the member list (screen 64). Both page their lists and read only.
#pragma once

#include <string>
#include <vector>

#include "league/league_records.h"

namespace qd {

// The five texts of one standings row: place, name, score, days played,
// BBS name. Every text from a file is made harmless for the terminal.
std::vector<std::string> StandingsRowTexts(int place, const LeagueScoreRecord& entry);
// The four texts of one member list row, 80 characters together.
std::vector<std::string> WhosWhoRowTexts(const WhosWhoRecord& member);

void ShowLeagueStandings();
void ShowWhosWho();

}  // namespace qd
