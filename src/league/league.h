// The league as the rest of the game calls it: FindLeagueNode at the start
// of a visit, PostLeagueScore when the player stops, ShowLeagueStandings and
// ShowWhosWho from the scores menu, RecordLeagueChampion at the month
// change, RunLeagueCommand for the "IBBS" command (the league run, or the
// carrying of the league's files over the mailer).
#pragma once

#include "league/league_command.h"
#include "league/league_file.h"
#include "league/league_merge.h"
#include "league/league_scores.h"
#include "league/league_screens.h"
