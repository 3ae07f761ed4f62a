// The league's record layouts and file names: the score record shared by the
// node score files and the master score file, and the member list record.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/file_names.h"
#include "common/money.h"

namespace qd {

inline constexpr const char* kLeagueFile = "LEAGUE.QD";
inline constexpr const char* kWhosWhoFile = "WHOSWHO.DAT";
inline constexpr const char* kLeagueChampionFile = "IBBS.CHP";
inline constexpr int kMaxLeagueMembers = 20;

inline constexpr std::size_t kLeagueScoreRecordLength = 84;
inline constexpr std::size_t kLeagueMonthOffset = 0;
inline constexpr std::size_t kLeagueBbsNameOffset = 2;
inline constexpr std::size_t kLeagueBbsNameWidth = 40;
inline constexpr std::size_t kLeaguePlayerNameOffset = 42;
inline constexpr std::size_t kLeaguePlayerNameWidth = 30;
inline constexpr std::size_t kLeagueScoreOffset = 72;

// One player's entry in a node score file or the master score file. Text
// fields hold their whole fixed width, spaces included, so that a record
// read and written again is the same bytes.
struct LeagueScoreRecord {
  std::int16_t month = 0;      // month of the post; carries no meaning in MASTER.QD
  std::string bbs_name;        // home system's BBS name, trimmed and upper case
  std::string player_name;     // the player record's name field
  Money score = 0;             // whole units
  std::int16_t days_played = 0;
  std::int16_t record_number = 0;  // in the home system's player file
};

std::string EncodeLeagueScore(const LeagueScoreRecord& r);
// `bytes` holds at least kLeagueScoreRecordLength bytes.
LeagueScoreRecord DecodeLeagueScore(std::string_view bytes);

inline constexpr std::size_t kWhosWhoRecordLength = 124;

// One member system in WHOSWHO.DAT, built from a group of LEAGUE.QD.
struct WhosWhoRecord {
  std::int16_t reserved = 0;
  std::string header;  // first two characters of the group's header line
  std::string line2;   // 40 characters: member list column 1
  std::string line3;   // 30 characters: column 2
  std::string line4;   // 20 characters: column 4
  std::string line5;   // 30 characters: column 3
};

std::string EncodeWhosWho(const WhosWhoRecord& r);
WhosWhoRecord DecodeWhosWho(std::string_view bytes);

// "QD-3.DAT" for node 3.
std::string NodeScoreFileName(int node);

// The key by which a BBS name is compared: trimmed, upper case, and cut to
// the 40 characters a score record can hold, so that a long configured name
// still matches what its posts carry.
std::string LeagueBbsKey(std::string_view text);
// Whether two score records are entries of the same player on the same
// system (player name and BBS name, trimmed and case-blind).
bool SameLeagueEntry(const LeagueScoreRecord& a, const LeagueScoreRecord& b);
// The same for a stored record's bytes and an entry, compared in place.
bool IsLeagueEntryOf(std::string_view record, const LeagueScoreRecord& entry);

// The league's score is a 32-bit whole number: a value outside that range
// (only a foreign or damaged file can hold one) is clamped, never wrapped.
std::int32_t LeagueScoreUnits(Money score);
// "12,345": the score as the standings and the champion file write it.
std::string LeagueScoreText(Money score);

// All whole records of a record file (a partial tail is never a record);
// empty when the file does not exist. Nothing is created.
std::vector<LeagueScoreRecord> ReadLeagueScores(const std::string& name);

}  // namespace qd
