// Posting a player's league entry, the league ranking, and the league
// champion written at the month change.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "league/league_records.h"

namespace qd {

// Writes the player's entry into this system's node score file QD-<node>.DAT
// (created when missing): over the first entry with the same player and BBS
// name (trimmed, case-blind), else after the last. `score` is the money as
// a 32-bit whole number (MoneyToScore32). Nothing happens for a record
// number below 1.
void PostLeagueScore(const std::string& bbs_name_key, const std::string& player_name, std::int32_t score,
                     std::int16_t days_played, std::int16_t record_number, std::int16_t node);

// The league ranking: indexes into `records` (file order), highest score
// first, equal scores in file order.
std::vector<std::size_t> RankLeague(const std::vector<LeagueScoreRecord>& records);

// The four lines of IBBS.CHP for an entry: name (20 characters), score with
// comma groups, days played, BBS name trimmed and cut to 25. Control
// characters are made harmless so that a name cannot break the lines.
std::vector<std::string> LeagueChampionLines(const LeagueScoreRecord& entry);

// Replaces IBBS.CHP with the first-ranked entry of MASTER.QD; leaves it as
// it was when the master score file is missing or empty.
void RecordLeagueChampion();

}  // namespace qd
