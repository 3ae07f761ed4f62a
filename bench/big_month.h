// A month of many players in a caller's game directory, for the visit
// measurements of visit_probe:
//
//   QUORR-DR.DAT   `players` generated players, then the bench's caller, who
//                  has played today: the lookup reads the whole file, and
//                  the visit writes nothing before the start menu
//   QUORR-DR.<m>   the same month as last month's archive (a second name of
//                  the same file), for the month history
//   QUORR-DR.CHP   this month's champion file, or last month's for a visit
//                  that closes the month
//
// A pristine copy of the player file puts it back after a month's close.
// Dates are today's in UTC, as the game sees them under CallerGame.
#pragma once

#include <cstdint>
#include <string>

#include "caller_game.h"
#include "common/date.h"

namespace qd::bench {

class BigMonth {
 public:
  BigMonth(const CallerGame& game, std::int64_t players);
  ~BigMonth();
  BigMonth(const BigMonth&) = delete;
  BigMonth& operator=(const BigMonth&) = delete;

  // Records in the player file as made: the generated players and the caller.
  std::int64_t records() const { return players_ + 1; }
  // The key that picks last month at the history's chooser ("A" is January).
  std::string HistoryKey() const;
  // The player file and this month's champion file as made.
  void Restore() const;
  // The champion file of last month: the next visit closes the month.
  void EndTheMonth() const;
  // Reads the player file once, a block at a time; the seconds it took.
  double ReadOnce() const;
  // Copies the player file once, as a plain copy does it (read and write a
  // block at a time, then fsync), then removes the copy; the seconds the
  // copy took.
  double CopyOnce() const;

 private:
  std::string Path(const std::string& name) const;

  const CallerGame& game_;
  std::int64_t players_;
  Date today_;
  Date last_month_;
};

}  // namespace qd::bench
