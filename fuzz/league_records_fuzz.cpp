// The league's record files of any length: the master score file
// MASTER.QD, a node score file QD-n.DAT (same record), the member list
// WHOSWHO.DAT, and the small text files IBBS.CHP and TIMESTMP.DAT, all made
// from the same bytes. Every whole record is decoded and shown; then the
// league screens page through the files, the month's league champion is
// recorded, a player's entry is posted and the master file is merged into.
#include <cstdint>

#include "common/files.h"
#include "common/text.h"
#include "door/config.h"
#include "fuzz_support.h"
#include "harness/fake_platform.h"
#include "league/league_merge.h"
#include "league/league_records.h"
#include "league/league_scores.h"
#include "league/league_screens.h"

using namespace qd;

namespace {

void CheckHarmless(const std::vector<std::string>& texts) {
  for (const std::string& t : texts)
    for (char c : t) fuzz::Check(static_cast<unsigned char>(c) >= 32 && c != 127, "a control character on a screen");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string file = fuzz::Bytes(data, size);

  // 1. Every whole record of each kind, decoded, encoded again and shown.
  std::vector<LeagueScoreRecord> scores;
  for (std::size_t at = 0; at + kLeagueScoreRecordLength <= file.size(); at += kLeagueScoreRecordLength) {
    std::string_view bytes = std::string_view(file).substr(at, kLeagueScoreRecordLength);
    LeagueScoreRecord r = DecodeLeagueScore(bytes);
    fuzz::Check(EncodeLeagueScore(r) == bytes, "a league record does not encode to its own bytes");
    CheckHarmless(StandingsRowTexts(static_cast<int>(scores.size()) + 1, r));
    CheckHarmless(LeagueChampionLines(r));
    MasterEntryFrom(r, 3);
    scores.push_back(r);
  }
  for (std::size_t at = 0; at + kWhosWhoRecordLength <= file.size(); at += kWhosWhoRecordLength) {
    std::string_view bytes = std::string_view(file).substr(at, kWhosWhoRecordLength);
    WhosWhoRecord r = DecodeWhosWho(bytes);
    fuzz::Check(EncodeWhosWho(r) == bytes, "a member record does not encode to its own bytes");
    std::vector<std::string> row = WhosWhoRowTexts(r);
    CheckHarmless(row);
    std::size_t width = 0;
    for (const std::string& t : row) width += t.size();
    fuzz::Check(width == 80, "a member list row other than 80 characters");
  }
  std::vector<std::size_t> ranking = RankLeague(scores);
  for (std::size_t i = 1; i < ranking.size(); ++i)
    fuzz::Check(scores[ranking[i - 1]].score >= scores[ranking[i]].score, "the league ranking is out of order");

  // 2. The files as the league screens and the month's close read them.
  fuzz::FreshScratchDir();
  fuzz::WriteStandInLibrary();
  for (const char* name : {kMasterFile, kWhosWhoFile, kLeagueChampionFile, kTimeStampFile, "QD-1.DAT"})
    fuzz::WriteFile(name, file);
  fuzz::Contained([&] {
    RecordFile master(kMasterFile, kLeagueScoreRecordLength, Share::kNone, false);
    OpenFile merged("MERGED.QD", OpenFile::kReadWrite, Share::kNone);
    MasterMerge merge(&master, &merged);
    for (const LeagueScoreRecord& r : scores) merge.Merge(r);
    fuzz::Check(merge.count() == static_cast<std::int64_t>(scores.size()) && merged.Size() == master.file().Size(),
                "merging the master file into itself added entries");
  });
  test::FakePlatform platform(true);
  const std::size_t pages = 3 + file.size() / kLeagueScoreRecordLength / 12;
  platform.line.Type(std::string(2 * pages, 'C'));
  fuzz::Contained([] { ShowLeagueStandings(); });
  fuzz::Contained([] { ShowWhosWho(); });
  fuzz::Contained([] { RecordLeagueChampion(); });

  // 3. A post into the node score file finds or adds the player's entry.
  fuzz::Contained([&] {
    PostLeagueScore("FUZZ BBS", std::string(30, 'P'), 1234, 5, 7, 1);
    std::vector<LeagueScoreRecord> after = ReadLeagueScores("QD-1.DAT");
    bool found = false;
    for (const LeagueScoreRecord& r : after)
      found = found || (NameKey(r.bbs_name) == "FUZZ BBS" && r.record_number == 7);
    fuzz::Check(found, "a posted entry is not in the node score file");
  });
  return 0;
}
