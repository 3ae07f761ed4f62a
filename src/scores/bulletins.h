// The game's two bulletins for the BBS: the champions and the month's top
// ten, once with ANSI colour and once as plain text.
#pragma once

#include <string>
#include <vector>

#include "records/champion_record.h"
#include "records/player_record.h"

namespace qd {

inline constexpr int kBulletinPlayers = 10;

struct Bulletins {
  std::string ansi;
  std::string ascii;
};

// Both files' bytes (CR LF lines) for `champion` and the players in ranking
// order; only the first ten players are listed.
Bulletins MakeBulletins(const ChampionRecord& champion, const std::vector<PlayerRecord>& ranked);

// Replaces both bulletins named by the configuration (nothing when either
// name is empty). Each is written to a temporary name beside it and renamed
// over it, so the BBS never reads half a bulletin; a bulletin that cannot
// be written keeps its previous file and is noted in QUORR-DR.ERR.
void WriteBulletins();

}  // namespace qd
