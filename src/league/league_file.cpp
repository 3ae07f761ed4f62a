/*
 * Reads LEAGUE.QD into member groups in a single pass over its lines. Each header, or each stray
 * non-blank line, takes the next five lines as its block. Groups beyond kMaxLeagueMembers are
 * still read through but not kept, so their lines are never taken as headers. Every irregularity
 * is added to `warnings`. FindLeagueNode reads the file and checks every group for the BBS name.
 */
#include "league/league_file.h"

#include <algorithm>

#include "common/files.h"
#include "common/retry.h"
#include "common/text.h"
#include "door/config.h"
#include "door/error_handler.h"
#include "league/league_records.h"

namespace qd {
namespace {

bool IsHeader(const std::string& line) { return !line.empty() && line[0] == '#'; }

std::string Lines(int n) { return std::to_string(n) + (n == 1 ? " line" : " lines"); }

}  // namespace

LeagueFile ParseLeagueFile(const std::vector<std::string>& lines) {
  LeagueFile league;
  int headers = 0;        // header lines seen, members or not
  int before_first = 0;   // non-blank lines before the first header
  std::size_t i = 0;
  while (i < lines.size()) {
    const std::size_t line_no = i + 1;
    const std::string& line = lines[i++];
    // 1. Where a header is expected, blank lines are skipped.
    if (Trim(line).empty()) continue;
    // 2. A header opens a group; other text belongs to the current one.
    if (IsHeader(line)) {
      ++headers;
      // Headers past the limit are still counted, and their five lines are consumed and discarded
      // below.
      if (headers <= kMaxLeagueMembers) {
        LeagueGroup group;
        group.header = line;
        group.number = ReadNumber(std::string_view(line).substr(1));
        league.groups.push_back(std::move(group));
      }
    } else if (headers == 0) {
      ++before_first;
      continue;
    } else if (headers <= kMaxLeagueMembers) {
      // The stray line's key is added, and its block then overwrites `lines`. bbs_keys only grows,
      // though, so names from the group's earlier block still match in IsLeagueMember.
      league.groups.back().bbs_keys.push_back(LeagueBbsKey(line));
      league.warnings.push_back("LEAGUE.QD line " + std::to_string(line_no) +
                                ": a \"#\" header was expected; this line and the 5 after it replace group " +
                                std::to_string(headers) + "'s member list entry.");
    }
    // 3. The next five lines, as they come, are lines 2 to 6 of the group.
    std::array<std::string, 5> block;
    int got = 0;
    for (; got < 5 && i < lines.size(); ++got, ++i) {
      block[got] = lines[i];
      if (IsHeader(lines[i]) && headers <= kMaxLeagueMembers)
        league.warnings.push_back("LEAGUE.QD line " + std::to_string(i + 1) + " starts with \"#\" but is read as line " +
                                  std::to_string(got + 2) + " of group " + std::to_string(headers) + ".");
    }
    // Lines the file lacks stay as the empty strings the block was created with.
    if (got < 5)
      league.warnings.push_back("LEAGUE.QD ends inside group " + std::to_string(headers) + ": its last " +
                                Lines(5 - got) + " were taken as empty.");
    // 4. The block becomes the group's member entry; its lines name the member.
    if (headers <= kMaxLeagueMembers) {
      LeagueGroup& group = league.groups.back();
      group.lines = block;
      for (const std::string& l : block) group.bbs_keys.push_back(LeagueBbsKey(l));
    }
  }
  if (before_first > 0)
    league.warnings.insert(league.warnings.begin(), "LEAGUE.QD does not start with a \"#\" header: " +
                                                        Lines(before_first) + " before the first group were ignored.");
  if (headers > kMaxLeagueMembers)
    league.warnings.push_back("LEAGUE.QD holds " + std::to_string(headers) + " groups; a league has at most " +
                              std::to_string(kMaxLeagueMembers) + " members, so the last " +
                              std::to_string(headers - kMaxLeagueMembers) + " were ignored.");
  // Uses the last kept group's "#" number: "#25" clamps to kMaxLeagueMembers, and a negative
  // number clamps to 0. With no groups, it stays 0.
  if (!league.groups.empty())
    league.node_limit = static_cast<int>(
        std::clamp<std::int64_t>(league.groups.back().number, 0, kMaxLeagueMembers));
  return league;
}

bool IsLeagueMember(const LeagueFile& league, int node, const std::string& bbs_name) {
  if (node < 1 || node > static_cast<int>(league.groups.size())) return false;
  const std::vector<std::string>& keys = league.groups[static_cast<std::size_t>(node - 1)].bbs_keys;
  return std::find(keys.begin(), keys.end(), LeagueBbsKey(bbs_name)) != keys.end();
}

LeagueFile ReadLeagueFile() {
  std::vector<std::string> lines = RunFileStep([] {
    // A missing file gives no lines, and so an empty league with no groups and node_limit 0.
    return FileExists(kLeagueFile) ? ReadLines(kLeagueFile, SharedMode()) : std::vector<std::string>();
  });
  return ParseLeagueFile(lines);
}

std::int16_t FindLeagueNode(const std::string& bbs_name_key) {
  LeagueFile league = ReadLeagueFile();
  ResetSharingRetries();
  std::int16_t node = 0;
  for (int n = 1; n <= static_cast<int>(league.groups.size()); ++n)
    if (IsLeagueMember(league, n, bbs_name_key)) node = static_cast<std::int16_t>(n);
  return node;
}

}  // namespace qd
