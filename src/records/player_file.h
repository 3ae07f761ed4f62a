// The player record file QUORR-DR.DAT: looking a caller up (and adding a new
// player), writing a record back, counting and ranking the players. Every
// operation opens the file, works, and closes it again; none keeps it open
// across a prompt.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/date.h"
#include "common/files.h"
#include "records/player_record.h"

namespace qd {

// The caller's record, in memory for the whole visit, and its record number
// (0: no record loaded).
struct CurrentPlayerState {
  PlayerRecord record;
  int number = 0;
};
CurrentPlayerState& CurrentPlayer();
void ResetCurrentPlayer();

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
// player never gets two records.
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

// Every record of a player file (this month's or an archive) in file order,
// read in one shared open. A missing file is created empty.
std::vector<PlayerRecord> ReadPlayers(const std::string& file_name);

// One entry of the ranking: a record number and its score.
struct RankEntry {
  int number = 0;
  Money score = 0;
  bool operator==(const RankEntry&) const = default;
};

// The ranking order: score highest first, equal scores in record order.
std::vector<RankEntry> RankPlayers(std::vector<RankEntry> list);
// The (record number, score) list of records in file order, numbered from 1.
std::vector<RankEntry> RankEntriesOf(const std::vector<PlayerRecord>& records);

}  // namespace qd
