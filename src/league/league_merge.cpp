#include "league/league_merge.h"

#include "common/files.h"
#include "common/retry.h"
#include "common/text.h"
#include "door/config.h"

namespace qd {
namespace {

// Player key and BBS key, the first prefixed by its length so that no two
// different pairs make the same text.
std::string EntryKey(const LeagueScoreRecord& r) {
  std::string player = NameKey(r.player_name);
  return std::string(1, static_cast<char>(player.size())) + player + NameKey(r.bbs_name);
}

// Step 3 of the run: WHOSWHO.DAT holds one record per member, in node
// order. It is written whole, so a member dropped from LEAGUE.QD leaves
// the list instead of lingering at the end.
void WriteMemberList(const LeagueFile& league) {
  std::string bytes;
  for (const LeagueGroup& g : league.groups) {
    WhosWhoRecord r;
    r.header = g.header;
    r.line2 = g.lines[0];
    r.line3 = g.lines[1];
    r.line4 = g.lines[2];
    r.line5 = g.lines[3];
    bytes += EncodeWhosWho(r);
  }
  RunFileStep([&] { ReplaceFile(kWhosWhoFile, bytes); });
}

// The master score file as it lies on disk: its whole records, and the
// bytes of a partial record after them, which are no record and stay as
// they are until an appended entry covers them.
struct MasterBytes {
  std::vector<LeagueScoreRecord> records;
  std::string tail;
};

MasterBytes ReadMaster() {
  std::string bytes = RunFileStep([] {
    return FileExists(kMasterFile) ? ReadWholeFile(kMasterFile, SharedMode()) : std::string();
  });
  MasterBytes master;
  std::size_t whole = bytes.size() / kLeagueScoreRecordLength;
  for (std::size_t i = 0; i < whole; ++i)
    master.records.push_back(DecodeLeagueScore(std::string_view(bytes).substr(i * kLeagueScoreRecordLength)));
  master.tail = bytes.substr(whole * kLeagueScoreRecordLength);
  return master;
}

void WriteMaster(const std::vector<LeagueScoreRecord>& records, const std::string& old_tail,
                 std::size_t old_count) {
  std::string bytes;
  bytes.reserve((records.size() + 1) * kLeagueScoreRecordLength);
  for (const LeagueScoreRecord& r : records) bytes += EncodeLeagueScore(r);
  if (records.size() == old_count) bytes += old_tail;
  RunFileStep([&] { ReplaceFile(kMasterFile, bytes); });
}

}  // namespace

LeagueScoreRecord MasterEntryFrom(const LeagueScoreRecord& node_record, std::int16_t month) {
  LeagueScoreRecord entry = node_record;
  entry.month = month;
  entry.score = MoneyFromUnits(LeagueScoreUnits(node_record.score));
  return entry;
}

MasterMerge::MasterMerge(std::vector<LeagueScoreRecord> records) : records_(std::move(records)) {
  first_.reserve(records_.size());
  for (std::size_t i = 0; i < records_.size(); ++i) first_.emplace(EntryKey(records_[i]), i);
}

// The month field of the master file carries no meaning, but member
// systems have always received it as the search left it: a replaced entry
// keeps its own month, an appended one takes the month of the entry that
// was last before it (0 in an empty file).
void MasterMerge::Merge(const LeagueScoreRecord& node_record) {
  auto [it, appended] = first_.emplace(EntryKey(node_record), records_.size());
  if (appended) {
    std::int16_t month = records_.empty() ? 0 : records_.back().month;
    records_.push_back(MasterEntryFrom(node_record, month));
  } else {
    LeagueScoreRecord& entry = records_[it->second];
    entry = MasterEntryFrom(node_record, entry.month);
  }
}

LeagueRunResult RunLeagueMerge(const Date& today, double seconds) {
  LeagueRunResult result;
  if (!RunFileStep([] { return FileExists(kLeagueFile); })) return result;
  result.league_found = true;

  LeagueFile league = ReadLeagueFile();
  result.warnings = league.warnings;
  WriteMemberList(league);
  result.members = static_cast<int>(league.groups.size());

  MasterBytes master = ReadMaster();
  const std::size_t old_count = master.records.size();
  MasterMerge merge(std::move(master.records));
  for (int n = 1; n <= league.node_limit; ++n) {
    NodeMergeCount count;
    count.node = n;
    count.file_name = NodeScoreFileName(n);
    if (!RunFileStep([&] { return FileExists(count.file_name); })) continue;
    std::vector<LeagueScoreRecord> records = ReadLeagueScores(count.file_name);
    // A node score file belongs to this month once its first record does.
    std::int16_t file_month = records.empty() ? 0 : records.front().month;
    if (file_month != today.month) continue;
    for (const LeagueScoreRecord& r : records) {
      // A member writes only its own players: records naming another
      // system are not taken, so no member can replace others' scores.
      if (!IsLeagueMember(league, n, r.bbs_name)) {
        ++count.skipped;
        continue;
      }
      merge.Merge(r);
      ++count.merged;
    }
    result.nodes.push_back(count);
  }

  if (result.MasterUpdated()) {
    WriteMaster(merge.records(), master.tail, old_count);
    std::string stamp = FormatDate(today) + " " + FormatTimeHms(seconds) + "\r\n";
    RunFileStep([&] { ReplaceFile(kTimeStampFile, stamp); });
  }
  ResetSharingRetries();
  return result;
}

}  // namespace qd
