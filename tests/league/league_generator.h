// Generated leagues for the merge comparison and the benchmark: a LEAGUE.QD,
// node score files and possibly an old MASTER.QD, written into the current
// directory from a seed.
#pragma once

#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "common/money.h"
#include "league/league_records.h"

namespace qd::test {

struct LeagueShape {
  int members = 20;
  int players = 50;            // per member
  double repeat_rate = 0.0;    // a player posting again within a file
  double foreign_rate = 0.0;   // records naming another member's BBS
  double stale_rate = 0.0;     // node score files of last month
  double missing_rate = 0.0;   // members without a node score file
  bool numbering_gaps = false; // headers like #1, #2, #4
  bool old_master = false;     // an earlier MASTER.QD, maybe with a partial tail
  bool name_variants = false;  // names in other cases and with spaces
};

inline void GenerateLeague(const LeagueShape& shape, unsigned seed, int month) {
  std::mt19937 rng(seed);
  auto chance = [&](double p) { return std::uniform_real_distribution<double>(0, 1)(rng) < p; };
  auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
  auto vary = [&](const std::string& name) {
    if (!shape.name_variants) return name;
    std::string out = name;
    if (chance(0.3))
      for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (chance(0.2)) out = "  " + out;
    return out;
  };
  auto bbs = [](int member) { return "BBS NUMBER " + std::to_string(member); };
  auto player = [](int member, int i) { return "Player " + std::to_string(i) + (i % 3 ? "" : " of " + std::to_string(member)); };
  auto record = [&](int member, int i, int m) {
    LeagueScoreRecord r;
    r.month = static_cast<std::int16_t>(m);
    r.bbs_name = vary(bbs(member));
    r.player_name = vary(player(member, i));
    r.score = MoneyFromUnits(std::uniform_int_distribution<std::int64_t>(-500, 2000000)(rng));
    r.days_played = static_cast<std::int16_t>(1 + pick(31));
    r.record_number = static_cast<std::int16_t>(1 + i);
    return r;
  };

  std::ofstream league("LEAGUE.QD", std::ios::binary);
  int number = 0;
  for (int g = 1; g <= shape.members; ++g) {
    number += (shape.numbering_gaps && chance(0.15)) ? 2 : 1;
    league << "#" << number << "\r\n" << bbs(g) << "\r\nSysop " << g << "\r\n555-01" << g << "\r\nTown " << g
           << "\r\nx\r\n";
    if (chance(0.3)) league << "\r\n";
  }
  league.close();

  for (int g = 1; g <= shape.members; ++g) {
    if (chance(shape.missing_rate)) continue;
    int first_month = chance(shape.stale_rate) ? (month == 1 ? 12 : month - 1) : month;
    std::string bytes;
    int count = shape.players;
    for (int k = 0; k < count; ++k) {
      int i = chance(shape.repeat_rate) ? pick(shape.players) : k;
      int owner = chance(shape.foreign_rate) ? 1 + pick(shape.members) : g;
      bytes += EncodeLeagueScore(record(owner, i, k == 0 ? first_month : month - pick(2)));
    }
    std::string name = NodeScoreFileName(g);
    if (shape.name_variants && chance(0.2))
      for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::ofstream(name, std::ios::binary) << bytes;
  }

  if (shape.old_master && chance(0.7)) {
    std::string bytes;
    int count = pick(shape.members * shape.players + 1);
    for (int k = 0; k < count; ++k) bytes += EncodeLeagueScore(record(1 + pick(shape.members), pick(shape.players), pick(13)));
    if (chance(0.3)) bytes += std::string(static_cast<std::size_t>(1 + pick(83)), 'T');
    std::ofstream(chance(0.3) ? "Master.QD" : "MASTER.QD", std::ios::binary) << bytes;
  }
}

}  // namespace qd::test
