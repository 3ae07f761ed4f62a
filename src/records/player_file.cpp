#include "records/player_file.h"

#include <algorithm>

#include "common/retry.h"
#include "door/config.h"
#include "records/champion_file.h"

namespace qd {

namespace {

CurrentPlayerState g_current;

// The number of the first record of `records` that belongs to `key`, or 0.
int FindByName(const std::vector<std::string>& records, const std::string& key) {
  for (std::size_t i = 0; i < records.size(); ++i)
    if (PlayerNameKey(std::string_view(records[i]).substr(0, kPlayerNameWidth)) == key)
      return static_cast<int>(i) + 1;
  return 0;
}

}  // namespace

CurrentPlayerState& CurrentPlayer() { return g_current; }
void ResetCurrentPlayer() { g_current = CurrentPlayerState{}; }

FoundPlayer FindOrCreatePlayer(std::string_view caller_name, std::int16_t hands_per_day, const Date& today) {
  const std::string key = PlayerNameKey(caller_name);
  FoundPlayer found = RunFileStep([&] {
    RecordFile file(kPlayerFile, kPlayerRecordLength, SharedMode());
    std::vector<std::string> records = file.ReadAllRecords();
    FoundPlayer f;
    f.number = FindByName(records, key);
    if (f.number > 0) f.record = DecodePlayerRecord(records[static_cast<std::size_t>(f.number - 1)]);
    return f;
  });
  if (found.number == 0) {
    // Another node may have added this player, or taken the next number,
    // since the shared search: search again and append while holding the
    // file alone.
    found = RunFileStep([&] {
      RecordFile file(kPlayerFile, kPlayerRecordLength, ExclusiveMode());
      std::vector<std::string> records = file.ReadAllRecords();
      FoundPlayer f;
      f.number = FindByName(records, key);
      if (f.number > 0) {
        f.record = DecodePlayerRecord(records[static_cast<std::size_t>(f.number - 1)]);
      } else {
        f.record = NewPlayerRecord(caller_name, hands_per_day, today);
        f.number = static_cast<int>(file.Append(EncodePlayerRecord(f.record)));
        f.created = true;
      }
      return f;
    });
  }
  ResetSharingRetries();
  return found;
}

void WritePlayerRecord(int number, const PlayerRecord& record) {
  RunFileStep([&] {
    RecordFile file(kPlayerFile, kPlayerRecordLength, SharedMode());
    if (number > file.Count()) return;
    if (DecodePlayerRecord(file.Read(number)).name != record.name) return;
    file.Write(number, EncodePlayerRecord(record));
  });
}

void SavePlayer() {
  if (g_current.number < 1) return;
  WritePlayerRecord(g_current.number, g_current.record);
  ResetSharingRetries();
  UpdateAllTimeChampion(g_current.record);
}

std::int64_t CountPlayers(const RecordFile& file) { return file.Count(); }

std::vector<PlayerRecord> ReadPlayers(const std::string& file_name) {
  std::vector<std::string> raw = RunFileStep([&] {
    RecordFile file(file_name, kPlayerRecordLength, SharedMode());
    return file.ReadAllRecords();
  });
  std::vector<PlayerRecord> out;
  out.reserve(raw.size());
  for (const std::string& r : raw) out.push_back(DecodePlayerRecord(r));
  return out;
}

std::vector<RankEntry> RankPlayers(std::vector<RankEntry> list) {
  // A stable sort on the score alone: players with equal scores keep their
  // record order, the order in which they first played in the month.
  std::stable_sort(list.begin(), list.end(), [](const RankEntry& a, const RankEntry& b) { return a.score > b.score; });
  return list;
}

std::vector<RankEntry> RankEntriesOf(const std::vector<PlayerRecord>& records) {
  std::vector<RankEntry> out;
  out.reserve(records.size());
  for (std::size_t i = 0; i < records.size(); ++i) out.push_back({static_cast<int>(i) + 1, records[i].score});
  return out;
}

}  // namespace qd
