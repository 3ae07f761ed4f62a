// The league's record layouts and file names: the score record shared by the
// node score files and the master score file, and the member list record.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/coding.h"
#include "common/file_names.h"
#include "common/money.h"

namespace qd {

inline constexpr int kMaxLeagueMembers = 20;

// Layout of a league score record (numbers little-endian, text filled with
// spaces on the right).
namespace league_score_layout {
inline constexpr LayoutField kMonth = FirstField(2);
inline constexpr LayoutField kBbsName = After(kMonth, 40);
inline constexpr LayoutField kPlayerName = After(kBbsName, 30);
inline constexpr LayoutField kScore = After(kPlayerName, 8);  // Money
inline constexpr LayoutField kDaysPlayed = After(kScore, 2);
inline constexpr LayoutField kRecordNumber = After(kDaysPlayed, 2);
}  // namespace league_score_layout

inline constexpr std::size_t kLeagueScoreRecordLength = league_score_layout::kRecordNumber.end();
static_assert(kLeagueScoreRecordLength == 84);
inline constexpr std::size_t kLeagueMonthOffset = league_score_layout::kMonth.offset;
inline constexpr std::size_t kLeagueBbsNameOffset = league_score_layout::kBbsName.offset;
inline constexpr std::size_t kLeagueBbsNameWidth = league_score_layout::kBbsName.size;
inline constexpr std::size_t kLeaguePlayerNameOffset = league_score_layout::kPlayerName.offset;
inline constexpr std::size_t kLeaguePlayerNameWidth = league_score_layout::kPlayerName.size;
inline constexpr std::size_t kLeagueScoreOffset = league_score_layout::kScore.offset;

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

// Layout of a member list record.
namespace whos_who_layout {
inline constexpr LayoutField kReserved = FirstField(2);  // always 0
inline constexpr LayoutField kHeader = After(kReserved, 2);
inline constexpr LayoutField kLine2 = After(kHeader, 40);
inline constexpr LayoutField kLine3 = After(kLine2, 30);
inline constexpr LayoutField kLine4 = After(kLine3, 20);
inline constexpr LayoutField kLine5 = After(kLine4, 30);
}  // namespace whos_who_layout

inline constexpr std::size_t kWhosWhoRecordLength = whos_who_layout::kLine5.end();
static_assert(kWhosWhoRecordLength == 124);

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
