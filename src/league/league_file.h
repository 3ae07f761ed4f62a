// The league file LEAGUE.QD, written by hand by the league's organiser: a
// list of six-line groups, one per member system, each opened by a header
// line "#n". One reader serves both the node look-up of a visit and the
// league run, so both always agree on which group is which node.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace qd {

struct LeagueGroup {
  std::string header;                // the header line, e.g. "#3"
  std::int64_t number = 0;           // the number written after "#"
  std::array<std::string, 5> lines;  // lines 2 to 6, as last read for the group
  // LeagueBbsKey of every line read for the group: the BBS names that
  // belong to this member.
  std::vector<std::string> bbs_keys;
};

struct LeagueFile {
  // The members: node n is groups[n - 1] (its position, not its "#" number).
  std::vector<LeagueGroup> groups;
  // Upper bound of the league run's node loop: the number after "#" in the
  // last member's header, kept within 0 to kMaxLeagueMembers.
  int node_limit = 0;
  // What was wrong with the file and what was made of it, for the console.
  std::vector<std::string> warnings;
};

// Reads the groups from the file's lines:
// - blank lines are skipped where a header is expected; the five lines after
//   a header are taken as they come, blank or not;
// - a non-blank line where a header is expected is read with the five after
//   it as a new block of the current group, replacing its member list entry;
// - lines before the first header belong to no member and are ignored;
// - a file that ends inside a group gives the missing lines as empty;
// - groups after the 20th are ignored.
// Every one of these except blank lines is reported in `warnings`.
LeagueFile ParseLeagueFile(const std::vector<std::string>& lines);

// Whether `bbs_name` is one of the lines of member `node` (1-based).
bool IsLeagueMember(const LeagueFile& league, int node, const std::string& bbs_name);

// Reads LEAGUE.QD (found in any case; an empty league when it is missing).
LeagueFile ReadLeagueFile();

// This system's league node number: the last group holding a line equal to
// the configured BBS name (trimmed, case-blind); 0 when none does.
std::int16_t FindLeagueNode(const std::string& bbs_name_key);

}  // namespace qd
