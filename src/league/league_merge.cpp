#include "league/league_merge.h"

#include <memory>

#include "common/coding.h"
#include "common/files.h"
#include "common/retry.h"
#include "common/text.h"
#include "door/config.h"
#include "door/error_handler.h"

namespace qd {
namespace {

// The hash an entry is indexed by: its player and BBS names as compared.
std::uint64_t EntryHash(std::string_view player_name, std::string_view bbs_name) {
  return NameHash(player_name) ^ (NameHash(bbs_name) * 0x9E3779B97F4A7C15ull);
}

std::uint64_t EntryHash(std::string_view record) {
  return EntryHash(record.substr(kLeaguePlayerNameOffset, kLeaguePlayerNameWidth),
                   record.substr(kLeagueBbsNameOffset, kLeagueBbsNameWidth));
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

// The node score files of this month, in node order: a file belongs to
// this month once its first record does (an empty file counts as month 0).
std::vector<NodeMergeCount> NodesOfThisMonth(const LeagueFile& league, const Date& today) {
  std::vector<NodeMergeCount> nodes;
  for (int n = 1; n <= league.node_limit; ++n) {
    NodeMergeCount count;
    count.node = n;
    count.file_name = NodeScoreFileName(n);
    const std::int16_t month = RunFileStep([&] {
      if (!FileExists(count.file_name)) return std::int16_t{0};
      RecordFile file(count.file_name, kLeagueScoreRecordLength, SharedMode(), false);
      return file.Count() > 0 ? DecodeLeagueScore(file.Read(1)).month : std::int16_t{0};
    });
    if (month == today.month) nodes.push_back(count);
  }
  return nodes;
}

// Rebuilds MASTER.QD with the records of `nodes` merged into it, counting
// them. The new file is written apart and renamed over the old one.
void MergeNodes(const LeagueFile& league, std::vector<NodeMergeCount>* nodes) {
  RunFileStep([&] {
    ReplaceFileInBlocks(kMasterFile, [&](OpenFile& out) {
      std::unique_ptr<RecordFile> master;
      if (FileExists(kMasterFile))
        master = std::make_unique<RecordFile>(kMasterFile, kLeagueScoreRecordLength, SharedMode(), false);
      MasterMerge merge(master.get(), &out);
      master.reset();
      for (NodeMergeCount& count : *nodes) {
        count.merged = count.skipped = 0;
        RecordFile node(count.file_name, kLeagueScoreRecordLength, SharedMode(), false);
        node.Scan([&](std::int64_t, std::string_view bytes) {
          const LeagueScoreRecord r = DecodeLeagueScore(bytes);
          // A member writes only its own players: records naming another
          // system are not taken, so no member can replace others' scores.
          if (!IsLeagueMember(league, count.node, r.bbs_name)) {
            ++count.skipped;
          } else {
            merge.Merge(r);
            ++count.merged;
          }
          return true;
        });
      }
    });
  });
}

}  // namespace

LeagueScoreRecord MasterEntryFrom(const LeagueScoreRecord& node_record, std::int16_t month) {
  LeagueScoreRecord entry = node_record;
  entry.month = month;
  entry.score = MoneyFromUnits(LeagueScoreUnits(node_record.score));
  return entry;
}

MasterMerge::MasterMerge(RecordFile* master, OpenFile* out) : out_(out) {
  if (!master) return;
  RecordWriter copy(out_, kLeagueScoreRecordLength);
  master->Scan([&](std::int64_t number, std::string_view record) {
    copy.Add(record);
    entries_.emplace(EntryHash(record), number);
    appended_month_ = GetFixed16(record.data() + kLeagueMonthOffset);
    count_ = number;
    return true;
  });
  copy.Flush();
  const std::int64_t whole = count_ * static_cast<std::int64_t>(kLeagueScoreRecordLength);
  const std::int64_t size = master->file().Size();
  if (size > whole) out_->Append(master->file().ReadAt(whole, static_cast<std::size_t>(size - whole)));
}

void MasterMerge::Merge(const LeagueScoreRecord& node_record) {
  const std::uint64_t hash = EntryHash(node_record.player_name, node_record.bbs_name);
  const auto length = static_cast<std::int64_t>(kLeagueScoreRecordLength);
  std::int64_t found = 0;
  std::int16_t month = appended_month_;
  std::string entry(kLeagueScoreRecordLength, '\0');
  auto [first, last] = entries_.equal_range(hash);
  for (auto it = first; it != last; ++it) {
    // The first of equal entries (only a damaged file has more than one).
    if (found != 0 && it->second > found) continue;
    out_->ReadInto((it->second - 1) * length, entry.data(), entry.size());
    if (!IsLeagueEntryOf(entry, node_record)) continue;
    found = it->second;
    month = GetFixed16(entry.data() + kLeagueMonthOffset);
  }
  if (found == 0) {
    found = ++count_;
    entries_.emplace(hash, found);
  }
  out_->WriteAt((found - 1) * length, EncodeLeagueScore(MasterEntryFrom(node_record, month)));
}

LeagueRunResult RunLeagueMerge(const Date& today, double seconds) {
  LeagueRunResult result;
  if (!RunFileStep([] { return FileExists(kLeagueFile); })) return result;
  result.league_found = true;

  LeagueFile league = ReadLeagueFile();
  result.warnings = league.warnings;
  WriteMemberList(league);
  result.members = static_cast<int>(league.groups.size());

  result.nodes = NodesOfThisMonth(league, today);
  if (!result.nodes.empty()) MergeNodes(league, &result.nodes);

  if (result.MasterUpdated()) {
    std::string stamp = FormatDate(today) + " " + FormatTimeHms(seconds) + "\r\n";
    RunFileStep([&] { ReplaceFile(kTimeStampFile, stamp); });
  }
  ResetSharingRetries();
  return result;
}

}  // namespace qd
