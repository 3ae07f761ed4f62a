#include "records/player_file.h"

#include <algorithm>

#include "common/retry.h"
#include "door/config.h"
#include "records/champion_file.h"
#include "records/player_lock.h"

namespace qd {

namespace {

// A search of the player file for a caller's record.
struct Search {
  FoundPlayer found;           // number 0: not found
  std::int64_t searched = 0;   // records 1 to this were searched
  FileIdentity file;
};

// Searches records `first` onwards of `file` for the first that belongs to
// the player named `name`; only that record is decoded.
Search FindByName(RecordFile& file, std::string_view name, std::int64_t first = 1) {
  Search s;
  s.searched = file.Count();
  s.file = file.file().Identity();
  file.Scan(
      [&](std::int64_t number, std::string_view record) {
        if (!IsPlayerNamed(record, name)) return true;
        s.found.number = static_cast<int>(number);
        s.found.record = DecodePlayerRecord(record);
        return false;
      },
      first);
  return s;
}

}  // namespace

FoundPlayer FindOrCreatePlayer(std::string_view caller_name, std::int16_t hands_per_day, const Date& today) {
  const Search shared = RunFileStep([&] {
    RecordFile file(kPlayerFile, kPlayerRecordLength, SharedMode());
    return FindByName(file, caller_name);
  });
  FoundPlayer found = shared.found;
  if (found.number == 0) {
    // Another node may have added this player, or taken the next number,
    // since the shared search: search again and append while holding the
    // file alone. Only records added since need searching, unless the file
    // is another one by now (the month was closed meanwhile).
    found = RunFileStep([&] {
      RecordFile file(kPlayerFile, kPlayerRecordLength, ExclusiveMode());
      const bool same_file = file.file().Identity() == shared.file && file.Count() >= shared.searched;
      FoundPlayer f = FindByName(file, caller_name, same_file ? shared.searched + 1 : 1).found;
      if (f.number == 0) {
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
  const CurrentPlayerState& current = CurrentPlayer();
  if (current.number < 1) return;
  WritePlayerRecord(current.number, current.record);
  ResetSharingRetries();
  UpdateAllTimeChampion(current.record);
}

std::int64_t CountPlayers(const RecordFile& file) { return file.Count(); }

std::int64_t PlayersOnFile() {
  const std::int64_t size = FileSize(kPlayerFile);
  return size < 0 ? 0 : size / static_cast<std::int64_t>(kPlayerRecordLength);
}

std::vector<PlayerRecord> TopPlayers(const std::string& file_name, std::size_t count) {
  const std::vector<std::string> top = RunFileStep([&] {
    return TopRecords(RecordFile(file_name, kPlayerRecordLength, SharedMode()), kPlayerScoreOffset, count);
  });
  std::vector<PlayerRecord> out;
  out.reserve(top.size());
  for (const std::string& r : top) out.push_back(DecodePlayerRecord(r));
  return out;
}

RankedPlayerFile::RankedPlayerFile(const std::string& file_name) {
  RunFileStep([&] {
    file_ = std::make_unique<RecordFile>(file_name, kPlayerRecordLength, SharedMode());
    ranking_ = RecordRanking(*file_, kPlayerScoreOffset);
    file_->file().Unlock();
  });
}

std::vector<PlayerRecord> RankedPlayerFile::Records(std::int64_t first, std::int64_t count) const {
  const std::int64_t end = std::min(size(), first + count);
  return RunFileStep([&] {
    file_->file().Lock(SharedMode());
    std::vector<PlayerRecord> out;
    try {
      for (std::int64_t place = first; place < end; ++place)
        out.push_back(DecodePlayerRecord(file_->Read(ranking_.at(place).number)));
    } catch (...) {
      file_->file().Unlock();
      throw;
    }
    file_->file().Unlock();
    return out;
  });
}

}  // namespace qd
