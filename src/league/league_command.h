// The "IBBS" command: the league run, or with the words after it the
// carrying of the league's files over the mailer (league_words.h).
#pragma once

#include <string>
#include <vector>

namespace qd {

// Runs what the words after "IBBS" (`command_words`) ask for; returns the
// program's exit status (0 done, 1 refused or failed, with the reason on the
// console and in LEAGUE.LOG).
int RunLeagueCommand(const std::vector<std::string>& command_words);

}  // namespace qd
