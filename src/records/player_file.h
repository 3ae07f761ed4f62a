// The player record file QUORR-DR.DAT: looking a caller up (and adding a new
// player), writing a record back, counting and ranking the players. Every
// operation opens the file, works, and closes it again; none keeps it open
// across a prompt.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/date.h"
#include "common/files.h"
#include "common/ranking.h"
#include "records/player_record.h"

namespace qd {

// Where a record was found: the player file it was read from (a close of
// the month puts another file in its place), kept open without its lock so
// that no file made later can take its identity, and the month in play
// then, as a count of months (MonthInPlay; 0 when no champion file named
// one).
struct RecordHome {
  std::shared_ptr<RecordFile> file;
  long month = 0;
};

// The caller's record, in memory for the whole visit, and its record number
// (0: no record loaded).
struct CurrentPlayerState {
  PlayerRecord record;
  int number = 0;
  RecordHome home;
  // Set once a save has found the month closed under the visit (and said
  // so in QUORR-DR.ERR): the record now lives in the month's archive, or
  // nowhere when that month had gone too.
  bool month_closed = false;
  // The record as last written into the archive, or last reported lost: a
  // save of the same record again writes and reports nothing.
  std::optional<PlayerRecord> closed_month_save;
};
CurrentPlayerState& TheCurrentPlayerState();  // the run's (run_state.h)

struct FoundPlayer {
  PlayerRecord record;
  int number = 0;
  bool created = false;
  RecordHome home;
  // The month in play was not the one asked for: nothing was looked up.
  bool month_moved_on = false;
};

// Finds the caller's record (the first whose name matches on the first 30
// characters, trimmed, without regard to case) or appends a new player's
// record. The search runs under a shared lock; a caller who is not found is
// searched again and appended under an exclusive lock, so two nodes adding
// players at the same moment never pick the same number, and the same
// player never gets two records. Each search reads the file a block at a
// time and compares the names where they lie; only the record found is
// decoded. The champion file is held shared meanwhile, so no close of the
// month runs during the lookup; with `month` (a count of months, as
// MonthInPlay gives) nothing is looked up or added when the month in play is
// another one by then (another node closed the month since the caller's day
// check).
FoundPlayer FindOrCreatePlayer(std::string_view caller_name, std::int16_t hands_per_day, const Date& today,
                               long month = 0);

// Makes `found` the caller's record for the rest of the visit.
void UseFoundPlayer(const FoundPlayer& found);

// Writes the current record back where it belongs (nothing when none is
// loaded): in place, in the player file it was found in (shared open in
// multi-node operation). When another node has closed the month meanwhile,
// that file is no longer in play and is left alone; the record goes into
// the month's archive instead (closed_month.h).
void WriteCurrentPlayer();

// Writes the current record back (WriteCurrentPlayer), then lets it
// challenge the all-time champion.
void SavePlayer();

// Runs `action` while the month of the caller's record is still in play,
// holding it there (the champion file held shared, so no close begins
// meanwhile); false, without running it, when the month has been closed
// under the visit.
bool WhileRecordMonthInPlay(const std::function<void()>& action);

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
