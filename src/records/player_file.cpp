#include "records/player_file.h"

#include <algorithm>

#include "common/retry.h"
#include "door/config.h"
#include "door/error_handler.h"
#include "records/champion_file.h"
#include "records/closed_month.h"
#include "records/rollover.h"

namespace qd {

namespace {

// A search of the player file for a caller's record.
struct Search {
  FoundPlayer found;           // number 0: not found
  std::int64_t searched = 0;   // records 1 to this were searched
  // The file searched, kept open without its lock: while it is open no
  // file made later can take its identity.
  std::shared_ptr<RecordFile> file;
};

// Opens the player file under `share` and searches records `first` onwards
// (all when the file is not `searched_before`) for the first that belongs
// to the player named `name`; only that record is decoded.
Search FindByName(Share share, std::string_view name, const Search* searched_before = nullptr) {
  Search s;
  s.file = std::make_shared<RecordFile>(kPlayerFile, kPlayerRecordLength, share);
  s.searched = s.file->Count();
  const bool same_file = searched_before && s.file->file().SameFileAs(searched_before->file->file()) &&
                         s.searched >= searched_before->searched;
  s.file->Scan(
      [&](std::int64_t number, std::string_view record) {
        if (!IsPlayerNamed(record, name)) return true;
        s.found.number = static_cast<int>(number);
        s.found.record = DecodePlayerRecord(record);
        return false;
      },
      same_file ? searched_before->searched + 1 : 1);
  return s;
}

// Writes the current record over its own in the player file it was found
// in; false when that file is no longer QUORR-DR.DAT (the month was closed
// meanwhile). A record the sysop has renamed meanwhile is left as it is.
bool WriteInPlace(const CurrentPlayerState& current) {
  return RunFileStep([&] {
    if (!current.home.file || !FileExists(kPlayerFile)) return false;
    RecordFile file(kPlayerFile, kPlayerRecordLength, SharedMode());
    if (!file.file().SameFileAs(current.home.file->file())) return false;
    if (current.number <= file.Count() && DecodePlayerRecord(file.Read(current.number)).name == current.record.name)
      file.Write(current.number, EncodePlayerRecord(current.record));
    return true;
  });
}

}  // namespace

FoundPlayer FindOrCreatePlayer(std::string_view caller_name, std::int16_t hands_per_day, const Date& today,
                               long month) {
  // No close of the month begins while the champion file is held shared.
  const ChampionHold month_hold = HoldChampionRecord(SharedMode());
  const long in_play = HeldMonthInPlay(month_hold);
  // A close cut short after archiving the month is finished (by the day
  // check) before its player file is played in: that file is its archive.
  if (month != 0 && (in_play != month || MonthBeingClosed() == MonthOfCount(in_play))) {
    FoundPlayer moved;
    moved.month_moved_on = true;
    return moved;
  }
  Search search = RunFileStep([&] {
    Search s = FindByName(SharedMode(), caller_name);
    s.file->file().Unlock();
    return s;
  });
  if (search.found.number == 0) {
    // Another node may have added this player, or taken the next number,
    // since the shared search: search again and append while holding the
    // file alone. Only records added since need searching, unless the file
    // is another one by now.
    search = RunFileStep([&] {
      Search s = FindByName(ExclusiveMode(), caller_name, &search);
      if (s.found.number == 0) {
        s.found.record = NewPlayerRecord(caller_name, hands_per_day, today);
        s.found.number = static_cast<int>(s.file->Append(EncodePlayerRecord(s.found.record)));
        s.found.created = true;
      }
      s.file->file().Unlock();
      return s;
    });
  }
  ResetSharingRetries();
  search.found.home = {search.file, in_play};
  return search.found;
}

void UseFoundPlayer(const FoundPlayer& found) {
  CurrentPlayerState& current = TheCurrentPlayerState();
  current = CurrentPlayerState{};
  current.record = found.record;
  current.number = found.number;
  current.home = found.home;
}

void WriteCurrentPlayer() {
  CurrentPlayerState& current = TheCurrentPlayerState();
  if (current.number < 1) return;
  if (current.month_closed || !WriteInPlace(current)) SaveIntoClosedMonth(&current);
}

void SavePlayer() {
  const CurrentPlayerState& current = TheCurrentPlayerState();
  if (current.number < 1) return;
  WriteCurrentPlayer();
  ResetSharingRetries();
  UpdateAllTimeChampion(current.record);
}

bool WhileRecordMonthInPlay(const std::function<void()>& action) {
  const CurrentPlayerState& current = TheCurrentPlayerState();
  if (current.month_closed) return false;
  const ChampionHold month_hold = HoldChampionRecord(SharedMode());
  if (current.home.month != 0 && HeldMonthInPlay(month_hold) != current.home.month) return false;
  action();
  return true;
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
