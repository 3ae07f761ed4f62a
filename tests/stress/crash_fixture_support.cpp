// The month of play the crash tests start from.
#include <sys/stat.h>

#include <filesystem>
#include <random>

#include "common/date.h"
#include "common/money.h"
#include "league/league_records.h"
#include "records/champion_record.h"
#include "records/literal_exchange_sort.h"
#include "records/player_file.h"
#include "records/player_record.h"
#include "scores/bulletins.h"
#include "stress/crash_fixture.h"
#include "stress/stress.h"

namespace fs = std::filesystem;

namespace qd::test::stress {
namespace {

// The fixture's "today": the crash caller's last day and the champion file's last day seen.
constexpr Date kToday{2026, 3, 20};

std::string MarchDate(int day) { return FormatDate(Date{2026, 3, day}); }

// Builds a player whose last play was March `last_day`: that day is always marked played, and each
// earlier day is marked with a two-in-three chance (rng() % 3 != 0), so `days_played` counts
// exactly the marks. `hands_left` is drawn from 0 through kHandsPerDay inclusive, so
// `hands_played` is never negative.
PlayerRecord Player(const std::string& name, std::int64_t units, int last_day, std::mt19937& rng) {
  PlayerRecord r = NewPlayerRecord(name, kHandsPerDay, Date{2026, 3, last_day});
  r.score = MoneyFromUnits(units);
  r.days_played = 0;
  for (int day = 1; day <= last_day; ++day) {
    if (day == last_day || rng() % 3 != 0) {
      SetDayMark(&r, day, kDayPlayed);
      ++r.days_played;
    }
  }
  r.hands_left = static_cast<std::int16_t>(rng() % (kHandsPerDay + 1));
  r.hands_played = static_cast<std::int16_t>(kHandsPerDay - r.hands_left);
  return r;
}

// A March league post for `p`; `number` is its 1-based place in the player file.
LeagueScoreRecord Post(const PlayerRecord& p, const std::string& bbs, int number) {
  LeagueScoreRecord r;
  r.month = 3;
  r.bbs_name = bbs;
  r.player_name = p.name;
  r.score = p.score;
  r.days_played = p.days_played;
  r.record_number = static_cast<std::int16_t>(number);
  return r;
}

}  // namespace

void WriteMarchSystem(const GameDir& dir, int players) {
  PrepareSystem(dir);
  // Seeded with the player count, so the same count always writes the same files.
  std::mt19937 rng(players);
  std::vector<PlayerRecord> records;
  for (int i = 1; i <= players; ++i) {
    // The crash caller sits at index players / 2 of the file. With fewer than 2 players, i never
    // equals players / 2 and no such record is written.
    if (i == players / 2) {
      // The crash caller has 9000 units and every day from the 1st to today played; the three-hand
      // note in the header relies on NewPlayerRecord's defaults.
      PlayerRecord zed = NewPlayerRecord(RecordKey(kCrashCaller), kHandsPerDay, kToday);
      zed.score = MoneyFromUnits(9000);
      zed.days_played = 20;
      for (int day = 1; day <= 20; ++day) SetDayMark(&zed, day, kDayPlayed);
      records.push_back(zed);
    } else {
      char name[32];
      std::snprintf(name, sizeof name, "PLAYER %05d", i);
      records.push_back(Player(name, static_cast<std::int64_t>(rng() % 5000), 1 + static_cast<int>(rng() % 20), rng));
    }
  }
  std::string bytes;
  for (const PlayerRecord& r : records) bytes += EncodePlayerRecord(r);
  dir.WriteFile(kPlayerFile, bytes);
  // The mode the game gives the player file it makes (the close archives
  // such a file under a second name).
  const mode_t mask = ::umask(0);
  ::umask(mask);
  if (::chmod(dir.PathOf(kPlayerFile).c_str(), kGameFileMode & ~mask) != 0)
    ADD_FAILURE() << "cannot set the mode of the player file";

  ChampionRecord champion = FirstRunChampionRecord(Date{2026, 3, 1});
  champion.last_month_name = "FEBRUARY FRED";
  champion.last_month_score = MoneyFromUnits(4321);
  champion.all_time_name = "ALLTIME AL";
  champion.all_time_score = MoneyFromUnits(8000);
  champion.last_day_seen = static_cast<std::int16_t>(kToday.day);
  dir.WriteFile(kChampionFile, EncodeChampionRecord(champion));

  std::vector<PlayerRecord> ranked;
  // RankPlayers reports 1-based record numbers, so e.number - 1 indexes `records`.
  for (const RankEntry& e : RankPlayers(literal::RankEntriesOf(records)))
    ranked.push_back(records[static_cast<std::size_t>(e.number - 1)]);
  const Bulletins bulletins = MakeBulletins(champion, ranked);
  dir.WriteFile(kAnsiBulletin, bulletins.ansi);
  dir.WriteFile(kAsciiBulletin, bulletins.ascii);

  // The league: this BBS's posts of the month, a second member's, and a
  // master score file merged the evening before.
  std::string node1, node2, master;
  // node1 leaves out every third record (indices 0, 3, 6, …). The master file holds all of them at
  // 10 units less, so the node and master scores differ.
  for (size_t i = 0; i < records.size(); ++i) {
    LeagueScoreRecord post = Post(records[i], "STRESS BBS", static_cast<int>(i) + 1);
    if (i % 3 != 0) node1 += EncodeLeagueScore(post);
    post.score -= MoneyFromUnits(10);  // as merged the day before
    master += EncodeLeagueScore(post);
  }
  // The rng continues from the player draws. Only the even-numbered quiet players are already in
  // the master file.
  for (int i = 1; i <= 300; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "QUIET %04d", i);
    const LeagueScoreRecord post = Post(Player(name, static_cast<std::int64_t>(rng() % 7000), 19, rng),
                                        "QUIET CORNER BBS", i);
    node2 += EncodeLeagueScore(post);
    if (i % 2 == 0) master += EncodeLeagueScore(post);
  }
  dir.WriteFile("QD-1.DAT", node1);
  dir.WriteFile("QD-2.DAT", node2);
  dir.WriteFile(kMasterFile, master);
  WhosWhoRecord member;
  member.header = "#1";
  member.line2 = "Stress BBS as it was";
  dir.WriteFile(kWhosWhoFile, EncodeWhosWho(member));
  dir.WriteFile(kTimeStampFile, MarchDate(19) + " 23:00:00\r\n");
  dir.WriteFile(kLeagueChampionFile, "FEBRUARY FLO\r\n6,543\r\n27\r\nQUIET CORNER BBS\r\n");
}

// Only regular files are copied in, so node folders never enter a snapshot.
Snapshot TakeSnapshot(const GameDir& dir) {
  Snapshot out;
  for (const std::string& name : dir.Files())
    if (fs::is_regular_file(dir.PathOf(name))) out[name] = dir.ReadFile(name);
  return out;
}

void CopySystem(const GameDir& from, const GameDir& to) {
  // Clears `to` first, so no file that `from` lacks survives the copy.
  for (const std::string& name : to.Files()) fs::remove_all(to.PathOf(name));
  fs::copy(from.path(), to.path(), fs::copy_options::recursive);
}

}  // namespace qd::test::stress
