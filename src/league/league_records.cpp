/*
 * Turns the league's score and member list records to and from their fixed-width bytes, and
 * compares entries by name. Encoding appends the fields in the layout's order. Decoding reads each
 * field at its layout offset, so it does not depend on that order. IsLeagueEntryOf compares a
 * stored record's bytes in place, without decoding them. ReadLeagueScores wraps the file read in
 * RunFileStep and decodes outside it.
 */
#include "league/league_records.h"

#include "common/coding.h"
#include "common/files.h"
#include "common/identity.h"
#include "common/retry.h"
#include "common/text.h"
#include "door/config.h"

namespace qd {

// The fields in the layout's order.
std::string EncodeLeagueScore(const LeagueScoreRecord& r) {
  using namespace league_score_layout;
  // Reserved to the full record length (84 bytes), so the appends below do not reallocate.
  std::string out;
  out.reserve(kLeagueScoreRecordLength);
  PutFixed16(&out, r.month);
  PutText(&out, r.bbs_name, kBbsName.size);
  PutText(&out, r.player_name, kPlayerName.size);
  PutFixed64(&out, r.score);
  PutFixed16(&out, r.days_played);
  PutFixed16(&out, r.record_number);
  return out;
}

LeagueScoreRecord DecodeLeagueScore(std::string_view bytes) {
  using namespace league_score_layout;
  const char* p = bytes.data();
  LeagueScoreRecord r;
  r.month = GetFixed16(p + kMonth.offset);
  r.bbs_name = GetText(p + kBbsName.offset, kBbsName.size);
  r.player_name = GetText(p + kPlayerName.offset, kPlayerName.size);
  r.score = GetFixed64(p + kScore.offset);
  r.days_played = GetFixed16(p + kDaysPlayed.offset);
  r.record_number = GetFixed16(p + kRecordNumber.offset);
  return r;
}

// The fields in the layout's order.
std::string EncodeWhosWho(const WhosWhoRecord& r) {
  using namespace whos_who_layout;
  // Reserved to the full record length (124 bytes).
  std::string out;
  out.reserve(kWhosWhoRecordLength);
  PutFixed16(&out, r.reserved);
  PutText(&out, r.header, kHeader.size);
  PutText(&out, r.line2, kLine2.size);
  PutText(&out, r.line3, kLine3.size);
  PutText(&out, r.line4, kLine4.size);
  PutText(&out, r.line5, kLine5.size);
  return out;
}

WhosWhoRecord DecodeWhosWho(std::string_view bytes) {
  using namespace whos_who_layout;
  const char* p = bytes.data();
  WhosWhoRecord r;
  r.reserved = GetFixed16(p + kReserved.offset);
  r.header = GetText(p + kHeader.offset, kHeader.size);
  r.line2 = GetText(p + kLine2.offset, kLine2.size);
  r.line3 = GetText(p + kLine3.offset, kLine3.size);
  r.line4 = GetText(p + kLine4.offset, kLine4.size);
  r.line5 = GetText(p + kLine5.offset, kLine5.size);
  return r;
}

// The cut to 40 characters is made on the already keyed name. NameKey then runs again, so a space
// exposed by the cut is trimmed the way a record's field is.
std::string LeagueBbsKey(std::string_view text) {
  // Without control bytes, as the configuration's BBS name is read: a name
  // the sysop wrote the same in both files matches.
  return NameKey(NameKey(WithoutControls(text)).substr(0, kLeagueBbsNameWidth));
}

bool SameLeagueEntry(const LeagueScoreRecord& a, const LeagueScoreRecord& b) {
  return SameName(a.player_name, b.player_name) && SameName(a.bbs_name, b.bbs_name);
}

// Only the two name slices are compared. Month, score and the other fields of the stored bytes are
// never looked at.
bool IsLeagueEntryOf(std::string_view record, const LeagueScoreRecord& entry) {
  return SameName(record.substr(kLeaguePlayerNameOffset, kLeaguePlayerNameWidth), entry.player_name) &&
         SameName(record.substr(kLeagueBbsNameOffset, kLeagueBbsNameWidth), entry.bbs_name);
}

std::int32_t LeagueScoreUnits(Money score) { return MoneyToScore32(score); }

// The clamped 32-bit value is grouped, so an out-of-range score prints its clamped figure.
std::string LeagueScoreText(Money score) { return GroupThousands(std::to_string(LeagueScoreUnits(score))); }

std::vector<LeagueScoreRecord> ReadLeagueScores(const std::string& name) {
  // Only the file access runs inside the step. A missing file yields an empty list, and no file is
  // created.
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
