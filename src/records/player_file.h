// The player record file QUORR-DR.DAT: looking a caller up (and adding a new
// player), writing a record back, counting and ranking the players. Every
// operation opens the file, works, and closes it again; none keeps it open
// across a prompt.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/date.h"
#include "common/files.h"
#include "common/ranking.h"
#include "records/player_record.h"

namespace qd {

// The caller's record, in memory for the whole visit, and its record number
// (0: no record loaded).
struct CurrentPlayerState {
  PlayerRecord record;
  int number = 0;
};
CurrentPlayerState& CurrentPlayer();  // the run's (run_state.h)

struct FoundPlayer {
  PlayerRecord record;
  int number = 0;
  bool created = false;
};

// Finds the caller's record (the first whose name matches on the first 30
// characters, trimmed, without regard to case) or appends a new player's
// record. The search runs under a shared lock; a caller who is not found is
// searched again and appended under an exclusive lock, so two nodes adding
// players at the same moment never pick the same number, and the same
// player never gets two records. Each search reads the file a block at a
// time and compares the names where they lie; only the record found is
// decoded.
FoundPlayer FindOrCreatePlayer(std::string_view caller_name, std::int16_t hands_per_day, const Date& today);

// Writes `record` back at `number` (shared open in multi-node operation),
// but only over the same player's record: when another node has closed the
// month meanwhile, the file is the new month's and is left alone (the
// player's month is in the archive as it stood at the close).
void WritePlayerRecord(int number, const PlayerRecord& record);

// Writes the current record back in place (nothing when none is loaded),
// then lets it challenge the all-time champion.
void SavePlayer();

std::int64_t CountPlayers(const RecordFile& file);
// The players in QUORR-DR.DAT by its length, without opening it (0 when it
// is missing).
std::int64_t PlayersOnFile();

// The first `count` players of a player file (created empty when missing)
// in ranking order, from one pass over the file.
std::vector<PlayerRecord> TopPlayers(const std::string& file_name, std::size_t count);

// A player file ranked for a listing a page at a time: the (record number,
// score) pairs are ranked when it opens, and each page's records are read
// when the page is shown. The file stays open, without its lock, until the
// listing ends, so every page comes from the file that was ranked even when
// another node closes the month meanwhile.
class RankedPlayerFile {
 public:
  explicit RankedPlayerFile(const std::string& file_name);  // created empty when missing
  std::int64_t size() const { return ranking_.size(); }
  // The records at places `first` (from 0) to `first + count - 1`, read
  // under a shared lock; fewer at the end of the ranking.
  std::vector<PlayerRecord> Records(std::int64_t first, std::int64_t count) const;

 private:
  std::unique_ptr<RecordFile> file_;
  RecordRanking ranking_;
};

}  // namespace qd
