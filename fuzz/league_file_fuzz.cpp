// The league file LEAGUE.QD, written by hand and carried between systems:
// any lines, headers or none, too many groups, a file that ends inside a
// group. The bytes before the first NUL are LEAGUE.QD; those after it are
// node 1's score file and the master score file. The file is parsed, the
// node of a system looked up, and the league run merges node 1 into the
// master file.
#include <cstdint>

#include "common/files.h"
#include "door/config.h"
#include "fuzz_support.h"
#include "harness/fake_platform.h"
#include "league/league_file.h"
#include "league/league_merge.h"
#include "league/league_records.h"

using namespace qd;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto [league_text, scores] = fuzz::SplitAt(fuzz::Bytes(data, size), std::string_view("\0", 1));

  // 1. The parse.
  const LeagueFile league = ParseLeagueFile(SplitLines(league_text));
  fuzz::Check(league.groups.size() <= static_cast<std::size_t>(kMaxLeagueMembers), "more than 20 members");
  fuzz::Check(league.node_limit >= 0 && league.node_limit <= kMaxLeagueMembers, "a node limit outside 0-20");
  for (const LeagueGroup& g : league.groups) fuzz::Check(!g.header.empty() && g.header[0] == '#', "a group without its header");
  for (int node = -1; node <= kMaxLeagueMembers + 1; ++node) IsLeagueMember(league, node, "FUZZ BBS");

  // 2. The files on disk: the node look-up and the league run.
  fuzz::FreshScratchDir();
  fuzz::WriteFile("league.qd", league_text);  // found in any case
  fuzz::WriteFile(NodeScoreFileName(1), scores);
  fuzz::WriteFile(kMasterFile, scores);
  test::FakePlatform platform(true);
  const std::int16_t node = FindLeagueNode(LeagueBbsKey("Fuzz BBS"));
  fuzz::Check(node >= 0 && node <= kMaxLeagueMembers, "a league node outside 0-20");

  const Date today{2026, 3, 21};
  LeagueRunResult result;
  bool ran = false;
  fuzz::Contained([&] {
    result = RunLeagueMerge(today, 36000);
    ran = true;
  });
  if (!ran) return 0;
  fuzz::Check(result.league_found, "LEAGUE.QD was not found");
  fuzz::Check(FileSize(kWhosWhoFile) == static_cast<std::int64_t>(league.groups.size() * kWhosWhoRecordLength),
              "the member list does not hold one record per member");
  // Every entry node 1 may post is in the master file after a merge.
  if (result.MasterUpdated()) {
    std::vector<LeagueScoreRecord> master = ReadLeagueScores(kMasterFile);
    for (const LeagueScoreRecord& r : ReadLeagueScores(NodeScoreFileName(1))) {
      if (!IsLeagueMember(league, 1, r.bbs_name)) continue;
      bool found = false;
      for (const LeagueScoreRecord& m : master) found = found || SameLeagueEntry(m, r);
      fuzz::Check(found, "a member's entry is missing from the master file after the merge");
    }
  }
  return 0;
}
