// What the league's end-to-end tests do as callers and check as players:
// a visit that plays one hand and posts to the league, the standings as a
// caller sees them, and the entries the league should hold.
#pragma once

#include <string>
#include <vector>

#include "harness/harness.h"
#include "league/league_records.h"
#include "records/player_record.h"

namespace qd::test {

// One hand, the bet raised from the lowest `raises` times, up to the
// end-of-visit prompt.
void PlayOneHand(Terminal& caller, int raises);

// A stdio caller's visit at `faketime`: one hand, then the score is posted
// from the scores menu or from the end-of-visit prompt.
void PlayAndPost(const GameDir& dir, const std::string& faketime, int raises, bool posts_from_scores_menu);

// Through the start menu to the scores menu; the standings from there.
void OpenScoresMenu(Terminal& caller);
void ShowStandings(Terminal& caller);
void LeaveFromScoresMenu(Session& game);

// What a league entry should hold: a player's record as the visit saved it.
struct Entry {
  std::string bbs;  // upper case
  PlayerRecord player;
};

// Every player of the system's player file, in record order.
std::vector<Entry> EntriesOf(const GameDir& dir, const std::string& bbs);
// Entries highest score first, equal scores in the order given.
std::vector<Entry> Ranked(std::vector<Entry> entries);

// The records of a league score file (node or master).
std::vector<LeagueScoreRecord> Records(const std::string& bytes);

std::string UpperCase(std::string s);
std::string WithoutTrailingBlanks(std::string s);
std::string Trimmed(const std::string& s);
std::string Padded(std::string s, size_t width);
// Whole units with commas between groups of three digits.
std::string Grouped(std::int64_t units);

// A row of the standings as the caller sees it (trailing blanks cut).
std::string StandingsRow(int place, const Entry& e);

}  // namespace qd::test
