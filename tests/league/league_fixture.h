// Helpers for the league tests: a fresh working directory per test (the
// game works in its current directory), the fake platform, and builders for
// league files and score records.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/money.h"
#include "common/text.h"
#include "harness/fake_platform.h"
#include "league/league_records.h"

namespace qd::test {

class LeagueTest : public ::testing::Test {
 protected:
  // `screens`: the shipped screen library in the directory, and a caller on
  // the fake line whose keys the screens wait for.
  explicit LeagueTest(bool screens = false) : dir_(screens), platform_(screens) {}

  static void Write(const std::string& name, const std::string& bytes) {
    std::ofstream(name, std::ios::binary) << bytes;
  }
  static std::string Read(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  static bool Exists(const std::string& name) { return std::filesystem::exists(name); }
  // Names of the files in the working directory.
  static std::vector<std::string> Files() {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(".")) out.push_back(e.path().filename().string());
    return out;
  }

  ScratchDir dir_;
  FakePlatform platform_;  // clock at 2026-03-21 12:00:00, single-node
};

// Lines joined with CR LF, as a league organiser's editor writes them.
inline std::string CrLf(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\r\n";
  return out;
}

// A six-line group of LEAGUE.QD for BBS `bbs`.
inline std::vector<std::string> Group(const std::string& header, const std::string& bbs) {
  return {header, bbs, "Sysop of " + bbs, "555-0100", "Someplace, USA", "ignored"};
}

inline LeagueScoreRecord Score(const std::string& bbs, const std::string& player, std::int64_t units,
                               int month = 3, int days = 1, int record = 1) {
  LeagueScoreRecord r;
  r.month = static_cast<std::int16_t>(month);
  r.bbs_name = bbs;
  r.player_name = player;
  r.score = MoneyFromUnits(units);
  r.days_played = static_cast<std::int16_t>(days);
  r.record_number = static_cast<std::int16_t>(record);
  return r;
}

inline std::string Encode(const std::vector<LeagueScoreRecord>& records) {
  std::string out;
  for (const LeagueScoreRecord& r : records) out += EncodeLeagueScore(r);
  return out;
}

inline std::vector<LeagueScoreRecord> Decode(const std::string& bytes) {
  std::vector<LeagueScoreRecord> out;
  for (std::size_t i = 0; i + kLeagueScoreRecordLength <= bytes.size(); i += kLeagueScoreRecordLength)
    out.push_back(DecodeLeagueScore(std::string_view(bytes).substr(i)));
  return out;
}

}  // namespace qd::test
