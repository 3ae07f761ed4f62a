// Checks of the files a multi-node system leaves behind: every record file
// holds whole records, every caller one record with a score the test saw
// saved, the logs and bulletins whole, the league's files one entry per
// player.
#include <algorithm>
#include <map>
#include <regex>

#include "common/files.h"
#include "common/money.h"
#include "common/text.h"
#include "league/league_records.h"
#include "records/champion_record.h"
#include "records/player_record.h"
#include "stress/stress.h"

namespace qd::test::stress {
namespace {

// The reasons an OUT line of QUORR-DR.LOG may give; CheckActivityLog reports any other reason text
// as a finding.
const std::set<std::string> kReasonTexts = {
    "Already Played Today", "Quit Before Playing",  "Normal Exit",
    "None ANSI - Aborted Game", "Selected No, To Time Adjustment", "No-Input Time-Out",
    "Carrier Dropped",      "Time Limit Exceeded",  "Forced Off By Sysop"};

// The text lines of `bytes`, which must all end in CR LF.
std::vector<std::string> CrLfLines(const std::string& name, const std::string& bytes, Findings* f) {
  // Splits only at CR LF pairs, so a lone LF stays inside its line and is caught below. Text after
  // the last pair is reported and dropped: "A\r\nB" yields just "A". Empty input yields no lines
  // and a single passing check.
  std::vector<std::string> lines;
  std::size_t start = 0;
  bool bare = false;
  while (start < bytes.size()) {
    std::size_t end = bytes.find("\r\n", start);
    if (end == std::string::npos) {
      // A tail with no CR LF is a cut-off line; it is reported once and left out of the returned
      // lines.
      f->Check(false, name + " ends inside a line: \"" + Printable(bytes.substr(start)) + "\"");
      break;
    }
    std::string line = bytes.substr(start, end - start);
    // Bare line feeds are only noted here, so the check below gives one finding for the whole file
    // however many lines hold one.
    if (line.find('\n') != std::string::npos) bare = true;
    lines.push_back(line);
    start = end + 2;
  }
  // Recorded even when it passes, so every call adds exactly one counted check for bare line
  // feeds.
  f->Check(!bare, name + " has a line feed without its carriage return");
  return lines;
}

// Formats a Money amount as whole units through MoneyToUnits, for finding messages.
std::string Units(Money m) { return std::to_string(MoneyToUnits(m)); }

}  // namespace

// Decodes the file's records in order and groups them by name key, then compares each known
// caller's record count with its Presence. Last, it flags any key that no known caller maps to. A
// missing file counts as zero records for every caller.
void CheckPlayerFile(const GameDir& dir, const std::string& name,
                     const std::vector<std::pair<std::string, RecordKnowledge>>& known, bool ranked,
                     Findings* f) {
  std::map<std::string, std::vector<PlayerRecord>> by_key;
  if (dir.Exists(name)) {
    const std::string bytes = dir.ReadFile(name);
    f->Check(bytes.size() % kPlayerRecordLength == 0,
             name + " is " + std::to_string(bytes.size()) + " bytes, not whole records of 93");
    Money previous = 0;
    // The bound stops before a partial tail: 200 bytes give two 93-byte records, and the last 14
    // bytes are reported only by the size check above.
    for (std::size_t at = 0; at + kPlayerRecordLength <= bytes.size(); at += kPlayerRecordLength) {
      const PlayerRecord r = DecodePlayerRecord(std::string_view(bytes).substr(at));
      const std::size_t number = at / kPlayerRecordLength + 1;
      const std::string where = name + " record " + std::to_string(number) + " (" + Trim(r.name) + ")";
      // Grouped under PlayerNameKey, the same key RecordKey gives callers below, so names that
      // differ only in ways the key folds away still match.
      by_key[PlayerNameKey(r.name)].push_back(r);
      // A score must be a whole number of units, which is a multiple of kMoneyScale, and must not
      // be negative.
      f->Check(r.score % kMoneyScale == 0 && r.score >= 0, where + " holds the score " + std::to_string(r.score));
      f->Check(std::all_of(r.day_map.begin(), r.day_map.end(), [](char c) { return c == 'X' || c == 'O'; }),
               where + " has the day map \"" + r.day_map + "\"");
      // hands_left must lie in 0..kHandsPerDay, and a record must show at least one day played.
      f->Check(r.days_played >= 1 && r.hands_left >= 0 && r.hands_left <= kHandsPerDay,
               where + " has " + std::to_string(r.days_played) + " days played and " +
                   std::to_string(r.hands_left) + " hands left");
      // For ranked files, each record after the first must score no more than the one before it.
      // Equal scores pass.
      if (ranked && number > 1)
        f->Check(r.score <= previous, where + " is ranked below a lower score");
      previous = r.score;
    }
  }
  std::set<std::string> callers;
  for (const auto& [caller, k] : known) {
    const std::string key = RecordKey(caller);
    callers.insert(key);
    const auto found = by_key.find(key);
    const std::size_t count = found == by_key.end() ? 0 : found->second.size();
    // kYes needs exactly one record, kNo needs none, and any other presence allows zero or one.
    if (k.presence == Presence::kYes)
      f->Check(count == 1, name + " holds " + std::to_string(count) + " records of " + caller + ", not 1");
    else if (k.presence == Presence::kNo)
      f->Check(count == 0, name + " holds a record of " + caller + ", who never reached the game");
    else
      f->Check(count <= 1, name + " holds " + std::to_string(count) + " records of " + caller);
    // The score is compared only when there is exactly one record and the caller's knowledge was
    // not lost by a failed visit.
    if (count == 1 && !k.unknown) {
      const std::int64_t units = MoneyToUnits(found->second.front().score);
      std::string expected;
      // Lists the allowed scores for the message, separated by commas.
      for (std::int64_t v : k.scores) expected += (expected.empty() ? "" : ", ") + std::to_string(v);
      f->Check(k.scores.count(units) == 1, name + ": " + caller + " has " + std::to_string(units) +
                                               ", the visits left one of {" + expected + "}");
    }
  }
  // Catches records of names outside the known callers, such as a record saved under the wrong
  // name.
  for (const auto& [key, records] : by_key)
    f->Check(callers.count(key) == 1, name + " holds a record of \"" + key + "\", who is no caller");
}

// The file must be exactly one record, and its month and year must be the expected ones.
void CheckChampionFile(const GameDir& dir, int month, int year, Findings* f) {
  const std::string bytes = dir.ReadFile(kChampionFile);
  f->Check(bytes.size() == kChampionRecordLength,
           std::string(kChampionFile) + " is " + std::to_string(bytes.size()) + " bytes, not one record of 90");
  // A short file is not decoded, so DecodeChampionRecord never reads past the end. A longer file
  // is decoded from its start.
  if (bytes.size() < kChampionRecordLength) return;
  const ChampionRecord r = DecodeChampionRecord(bytes);
  f->Check(ChampionMonth(r) == month && ChampionYear(r) == year,
           std::string(kChampionFile) + " is in the month of " + r.month_date);
}

// Compares the champion's last-month fields with the archive's first record. In a ranked archive,
// that record is the top player.
void CheckLastMonthChampion(const GameDir& dir, const std::string& archive, Findings* f) {
  const std::string players = dir.Exists(archive) ? dir.ReadFile(archive) : std::string();
  const std::string champion = dir.ReadFile(kChampionFile);
  // A short champion file is left to CheckChampionFile to report, so it does not give a second
  // finding here.
  if (champion.size() < kChampionRecordLength) return;
  const ChampionRecord c = DecodeChampionRecord(champion);
  // A missing archive reads as empty and is reported here as holding no player.
  f->Check(players.size() >= kPlayerRecordLength, archive + " holds no player");
  if (players.size() < kPlayerRecordLength) return;
  const PlayerRecord top = DecodePlayerRecord(players);
  f->Check(c.last_month_name == top.name && c.last_month_score == top.score,
           "last month's champion is " + Trim(c.last_month_name) + " with " + Units(c.last_month_score) +
               ", the archive's first player " + Trim(top.name) + " with " + Units(top.score));
}

// Reads the log as records of three lines: a separator of 58 '=' characters, an IN line and an OUT
// line. It tallies each whole record's reason under the caller's key. For each expected caller,
// the count must fall between the certain reasons plus one_of and that sum plus maybe: two certain
// reasons with one_of 1 and maybe 1 allow 3 to 4 records.
void CheckActivityLog(const GameDir& dir, const std::vector<std::pair<std::string, LogExpectation>>& expected,
                      Findings* f) {
  const std::string bytes = dir.Exists("QUORR-DR.LOG") ? dir.ReadFile("QUORR-DR.LOG") : std::string();
  const std::vector<std::string> lines = CrLfLines("QUORR-DR.LOG", bytes, f);
  // Lines left over beyond a multiple of three are reported only here, because the loop below
  // takes whole groups.
  f->Check(lines.size() % 3 == 0, "QUORR-DR.LOG has " + std::to_string(lines.size()) + " lines, not records of 3");
  // The patterns are static, so they are compiled once across all calls.
  static const std::regex in_line(R"(IN: (.+) \d\d:\d\d \d\d-\d\d-\d{4} 38400 Color)");
  static const std::regex out_line(R"(OUT: \d\d:\d\d (.+))");
  std::map<std::string, std::multiset<std::string>> reasons;
  for (std::size_t i = 0; i + 3 <= lines.size(); i += 3) {
    const std::string where = "QUORR-DR.LOG record at line " + std::to_string(i + 1);
    std::smatch in, out;
    const bool whole = lines[i] == std::string(58, '=') && std::regex_match(lines[i + 1], in, in_line) &&
                       std::regex_match(lines[i + 2], out, out_line);
    f->Check(whole, where + " is not whole: \"" + lines[i] + "\" / \"" + lines[i + 1] + "\" / \"" +
                        lines[std::min(i + 2, lines.size() - 1)] + "\"");
    // A broken record adds no reason, so its caller's count can fall short and be reported below
    // as well.
    if (!whole) continue;
    f->Check(kReasonTexts.count(out[1]) == 1, where + " gives the reason \"" + out[1].str() + "\"");
    // Keyed by RecordKey of the logged name, so it matches the expected caller even when the game
    // cut the name to its field.
    reasons[RecordKey(in[1].str())].insert(out[1]);
  }
  for (const auto& [caller, e] : expected) {
    // The log names a caller as the game keeps the name (cut to its field).
    const std::multiset<std::string>& got = reasons[RecordKey(caller)];
    const std::size_t low = e.certain.size() + static_cast<std::size_t>(e.one_of);
    const std::size_t high = low + static_cast<std::size_t>(e.maybe);
    f->Check(got.size() >= low && got.size() <= high,
             "QUORR-DR.LOG has " + std::to_string(got.size()) + " records of " + caller + ", expected " +
                 std::to_string(low) + " to " + std::to_string(high));
    // Each distinct certain reason needs at least as many log records as the number of times it
    // appears in the certain multiset.
    for (const std::string& reason : std::set<std::string>(e.certain.begin(), e.certain.end())) {
      f->Check(got.count(reason) >= e.certain.count(reason),
               "QUORR-DR.LOG has " + std::to_string(got.count(reason)) + " records of " + caller + " ending \"" +
                   reason + "\", expected at least " + std::to_string(e.certain.count(reason)));
    }
    // Every logged reason must come from a visit, either as a certain reason or as one of
    // other_reasons.
    for (const std::string& reason : got) {
      f->Check(e.certain.count(reason) > 0 || e.other_reasons.count(reason) > 0,
               "QUORR-DR.LOG has a record of " + caller + " ending \"" + reason + "\", which no visit gave");
    }
  }
}

// Each bulletin is checked only if it exists, so a missing bulletin gives no finding.
void CheckBulletins(const GameDir& dir, Findings* f) {
  if (dir.Exists(kAsciiBulletin)) {
    const std::vector<std::string> lines = CrLfLines(kAsciiBulletin, dir.ReadFile(kAsciiBulletin), f);
    // ASCII frame: 11 to 21 lines, a form feed alone on the first line, the title on the second
    // line, and a last line of 79 bytes of 0xDF.
    const bool framed = lines.size() >= 11 && lines.size() <= 21 && lines.front() == "\f" &&
                        lines[1].find("- Quorrel Draw Score Card -") != std::string::npos &&
                        lines.back() == std::string(79, '\xDF');
    f->Check(framed, std::string(kAsciiBulletin) + " is not a whole bulletin (" + std::to_string(lines.size()) +
                         " lines)");
  }
  if (dir.Exists(kAnsiBulletin)) {
    const std::string bytes = dir.ReadFile(kAnsiBulletin);
    const std::vector<std::string> lines = CrLfLines(kAnsiBulletin, bytes, f);
    // ANSI frame: 12 to 22 lines, a first line of the clear-screen sequence, and a last line of
    // the attribute reset. The title is searched for anywhere in the raw bytes rather than on a
    // fixed line.
    const bool framed = lines.size() >= 12 && lines.size() <= 22 && lines.front() == "\x1b[2J" &&
                        bytes.find("- Quorrel Draw Score Card -") != std::string::npos &&
                        lines.back() == "\x1b[0m";
    f->Check(framed, std::string(kAnsiBulletin) + " is not a whole bulletin (" + std::to_string(lines.size()) +
                         " lines)");
  }
}

// Splits the file into messages at each "FeedBack from " header and matches each one to a left
// Feedback by its first body line. A matched message must have been sent or marked maybe. Its body
// must equal the left lines exactly, and its header must name the sender's record key. Then a sent
// message must appear exactly once, and an unsent one at most once.
void CheckFeedback(const GameDir& dir, const std::vector<Feedback>& messages, Findings* f) {
  const std::string bytes = dir.Exists("QUORR-DR.MSG") ? dir.ReadFile("QUORR-DR.MSG") : std::string();
  const std::vector<std::string> lines = CrLfLines("QUORR-DR.MSG", bytes, f);
  // The file as messages: a header line and the lines after it.
  std::vector<std::pair<std::string, std::vector<std::string>>> found;
  for (const std::string& line : lines) {
    if (line.rfind("FeedBack from ", 0) == 0) {
      found.push_back({line, {}});
    } else {
      // Only lines before the first header can fail here. Those lines are reported and dropped.
      f->Check(!found.empty(), "QUORR-DR.MSG starts with a line outside any message: \"" + line + "\"");
      if (!found.empty()) found.back().second.push_back(line);
    }
  }
  std::map<std::string, int> seen;
  for (const auto& [header, body] : found) {
    const auto left = std::find_if(messages.begin(), messages.end(), [&](const Feedback& m) {
      // Matching and counting both use the first line alone, so two Feedbacks that share a first
      // line would share one count.
      return !body.empty() && !m.lines.empty() && m.lines.front() == body.front();
    });
    f->Check(left != messages.end(), "QUORR-DR.MSG holds a message nobody left: \"" + header + "\"");
    if (left == messages.end()) continue;
    ++seen[left->lines.front()];
    f->Check(left->sent || left->maybe, "QUORR-DR.MSG holds a message its caller did not send: " + left->lines.front());
    f->Check(body == left->lines && header.rfind("FeedBack from " + RecordKey(left->caller) + " On ", 0) == 0,
             "QUORR-DR.MSG holds the message " + left->lines.front() + " mixed with other lines");
  }
  for (const Feedback& m : messages) {
    if (m.lines.empty()) continue;
    // operator[] gives zero for a message never found.
    const int n = seen[m.lines.front()];
    if (m.sent) f->Check(n == 1, "QUORR-DR.MSG holds " + std::to_string(n) + " copies of " + m.lines.front());
    else f->Check(n <= 1, "QUORR-DR.MSG holds " + std::to_string(n) + " copies of " + m.lines.front());
  }
}

// Checks files named QD*.DAT or MASTER.*, skipping names with ".~". Each must hold whole 84-byte
// records, and no player and BBS pair may repeat within a file.
void CheckLeagueFiles(const GameDir& dir, Findings* f) {
  for (const std::string& name : dir.Files()) {
    const bool scores = WildcardMatch("QD*.DAT", name) || WildcardMatch("MASTER.*", name);
    if (!scores || name.find(".~") != std::string::npos) continue;
    const std::string bytes = dir.ReadFile(name);
    f->Check(bytes.size() % kLeagueScoreRecordLength == 0,
             name + " is " + std::to_string(bytes.size()) + " bytes, not whole records of 84");
    std::set<std::pair<std::string, std::string>> keys;
    for (std::size_t at = 0; at + kLeagueScoreRecordLength <= bytes.size(); at += kLeagueScoreRecordLength) {
      const LeagueScoreRecord r = DecodeLeagueScore(std::string_view(bytes).substr(at));
      // insert's .second is false for a pair already seen in this file. The set is rebuilt for
      // each file.
      const bool fresh = keys.insert({NameKey(r.player_name), NameKey(r.bbs_name)}).second;
      f->Check(fresh, name + " holds " + Trim(r.player_name) + " of " + Trim(r.bbs_name) + " twice");
    }
  }
}

// Every line of QUORR-DR.ERR must be the closed-month warning for a caller in `crossed`, with at
// most one line per caller. Returns how many distinct callers were warned.
int CheckNoErrors(const GameDir& dir, Findings* f, const std::set<std::string>& crossed) {
  static const std::regex archived(
      R"(Quorrel Draw WARNING on \d\d-\d\d-\d{4} at \d\d:\d\d:\d\d: March 2026 was closed while (.+) played; )"
      R"(the visit's play was saved into QUORR-DR\.3, not posted to the league)");
  std::set<std::string> told;
  const std::vector<std::string> lines =
      dir.Exists("QUORR-DR.ERR") ? dir.ReadLines("QUORR-DR.ERR") : std::vector<std::string>{};
  for (const std::string& line : lines) {
    std::smatch m;
    // Short-circuiting means told.insert runs only for a matching line of a crossed caller, so a
    // second warning for the same caller fails.
    const bool expected = std::regex_match(line, m, archived) && crossed.count(m[1]) == 1 && told.insert(m[1]).second;
    f->Check(expected, "QUORR-DR.ERR: " + line);
  }
  f->Check(!dir.Exists("QUORR-DR.TMP"), "the maintenance marker QUORR-DR.TMP is left behind");
  return static_cast<int>(told.size());
}

}  // namespace qd::test::stress
