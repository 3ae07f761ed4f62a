#include "league/league_records.h"

#include "common/coding.h"
#include "common/files.h"
#include "common/identity.h"
#include "common/retry.h"
#include "common/text.h"
#include "door/config.h"

namespace qd {

// LeagueScoreRecord, 84 bytes, little-endian:
//   offset  0  2  month            int16
//   offset  2 40  BBS name         text, space-filled
//   offset 42 30  player name      text, space-filled
//   offset 72  8  score            Money (int64, units x 10000)
//   offset 80  2  days played      int16
//   offset 82  2  record number    int16
std::string EncodeLeagueScore(const LeagueScoreRecord& r) {
  std::string out;
  out.reserve(kLeagueScoreRecordLength);
  PutFixed16(&out, r.month);
  PutText(&out, r.bbs_name, kLeagueBbsNameWidth);
  PutText(&out, r.player_name, kLeaguePlayerNameWidth);
  PutFixed64(&out, r.score);
  PutFixed16(&out, r.days_played);
  PutFixed16(&out, r.record_number);
  return out;
}

LeagueScoreRecord DecodeLeagueScore(std::string_view bytes) {
  const char* p = bytes.data();
  LeagueScoreRecord r;
  r.month = GetFixed16(p + kLeagueMonthOffset);
  r.bbs_name = GetText(p + kLeagueBbsNameOffset, kLeagueBbsNameWidth);
  r.player_name = GetText(p + kLeaguePlayerNameOffset, kLeaguePlayerNameWidth);
  r.score = GetFixed64(p + kLeagueScoreOffset);
  r.days_played = GetFixed16(p + 80);
  r.record_number = GetFixed16(p + 82);
  return r;
}

// WhosWhoRecord, 124 bytes, little-endian:
//   offset  0  2  reserved         int16, always 0
//   offset  2  2  header           text: first two characters of "#n"
//   offset  4 40  line 2 of group  text
//   offset 44 30  line 3           text
//   offset 74 20  line 4           text
//   offset 94 30  line 5           text
std::string EncodeWhosWho(const WhosWhoRecord& r) {
  std::string out;
  out.reserve(kWhosWhoRecordLength);
  PutFixed16(&out, r.reserved);
  PutText(&out, r.header, 2);
  PutText(&out, r.line2, 40);
  PutText(&out, r.line3, 30);
  PutText(&out, r.line4, 20);
  PutText(&out, r.line5, 30);
  return out;
}

WhosWhoRecord DecodeWhosWho(std::string_view bytes) {
  const char* p = bytes.data();
  WhosWhoRecord r;
  r.reserved = GetFixed16(p);
  r.header = GetText(p + 2, 2);
  r.line2 = GetText(p + 4, 40);
  r.line3 = GetText(p + 44, 30);
  r.line4 = GetText(p + 74, 20);
  r.line5 = GetText(p + 94, 30);
  return r;
}

std::string NodeScoreFileName(int node) {
  return std::string(kShortCode) + "-" + std::to_string(node) + ".DAT";
}

std::string LeagueBbsKey(std::string_view text) {
  return NameKey(NameKey(text).substr(0, kLeagueBbsNameWidth));
}

bool SameLeagueEntry(const LeagueScoreRecord& a, const LeagueScoreRecord& b) {
  return SameName(a.player_name, b.player_name) && SameName(a.bbs_name, b.bbs_name);
}

bool IsLeagueEntryOf(std::string_view record, const LeagueScoreRecord& entry) {
  return SameName(record.substr(kLeaguePlayerNameOffset, kLeaguePlayerNameWidth), entry.player_name) &&
         SameName(record.substr(kLeagueBbsNameOffset, kLeagueBbsNameWidth), entry.bbs_name);
}

std::int32_t LeagueScoreUnits(Money score) { return MoneyToScore32(score); }

std::string LeagueScoreText(Money score) { return GroupThousands(std::to_string(LeagueScoreUnits(score))); }

std::vector<LeagueScoreRecord> ReadLeagueScores(const std::string& name) {
  std::vector<std::string> raw = RunFileStep([&] {
    if (!FileExists(name)) return std::vector<std::string>();
    RecordFile file(name, kLeagueScoreRecordLength, SharedMode(), false);
    return file.ReadAllRecords();
  });
  std::vector<LeagueScoreRecord> out;
  out.reserve(raw.size());
  for (const std::string& r : raw) out.push_back(DecodeLeagueScore(r));
  return out;
}

}  // namespace qd
