// The "IBBS" command: the league run, or with the words after it the
// carrying of the league's files over the mailer (league_words.h).
#pragma once

#include <string>

namespace qd {

// Runs what the words after "IBBS" in `command_line` ask for; returns the
// program's exit status (0 done, 1 refused or failed, with the reason on the
// console and in LEAGUE.LOG).
int RunLeagueCommand(const std::string& command_line);

}  // namespace qd
